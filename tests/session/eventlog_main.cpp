// What a screen reader is told: a program of the tests' own that listens to
// every event on the desktop's accessibility bus and prints each as one line,
//
//   type TAB detail1 TAB detail2 TAB pid TAB source role TAB source name TAB data
//   TAB value
//
// where data is the event's any_data: a text, a number, or the role and name
// of an object ("list item:1 - 2 - 3"), and value is the source's current
// value when it has one (a progress bar's). Tabs and line ends inside a
// field are printed as spaces. "ready" comes first, once the listeners are
// registered.
//
// AT-SPI's client reads an event's source from inside the default GLib main
// context's dispatch; here nothing else runs in that context, so those calls
// nest nowhere (the sessions' own process never iterates it).

#include <cstdio>
#include <memory>
#include <string>

#include <atspi/atspi.h>

namespace {

struct GFreeDeleter {
    void operator()(void* pointer) const { g_free(pointer); }
};
using OwnedString = std::unique_ptr<gchar, GFreeDeleter>;

std::string Field(const gchar* text)
{
    std::string field = text != nullptr ? text : "";
    for (char& c : field) {
        if (c == '\t' || c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return field;
}

std::string RoleAndName(AtspiAccessible* object, char separator)
{
    if (object == nullptr) {
        return Field("") + separator;
    }
    const OwnedString role(atspi_accessible_get_role_name(object, nullptr));
    const OwnedString name(atspi_accessible_get_name(object, nullptr));
    return Field(role.get()) + separator + Field(name.get());
}

std::string Data(const GValue& value)
{
    if (G_VALUE_HOLDS_STRING(&value)) {
        return Field(g_value_get_string(&value));
    }
    if (G_VALUE_HOLDS_INT(&value)) {
        return std::to_string(g_value_get_int(&value));
    }
    if (G_VALUE_HOLDS_OBJECT(&value) && ATSPI_IS_ACCESSIBLE(g_value_get_object(&value))) {
        return RoleAndName(ATSPI_ACCESSIBLE(g_value_get_object(&value)), ':');
    }
    return {};
}

std::string Value(AtspiAccessible* object)
{
    AtspiValue* value = object != nullptr ? atspi_accessible_get_value_iface(object) : nullptr;
    if (value == nullptr) {
        return {};
    }
    const double current = atspi_value_get_current_value(value, nullptr);
    g_object_unref(value);
    return std::to_string(static_cast<long long>(current));
}

void Print(AtspiEvent* event, void* /*data*/)
{
    const int pid = event->source != nullptr ? atspi_accessible_get_process_id(event->source, nullptr) : -1;
    const std::string line = Field(event->type) + '\t' + std::to_string(event->detail1) + '\t' +
                             std::to_string(event->detail2) + '\t' + std::to_string(pid) + '\t' +
                             RoleAndName(event->source, '\t') + '\t' + Data(event->any_data) + '\t' +
                             Value(event->source) + '\n';
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

}  // namespace

int main()
{
    if (atspi_init() != 0) {
        std::fputs("no accessibility bus\n", stderr);
        return 1;
    }
    AtspiEventListener* listener = atspi_event_listener_new(Print, nullptr, nullptr);
    for (const char* type : {"object:", "window:", "focus:"}) {
        if (!atspi_event_listener_register(listener, type, nullptr)) {
            std::fprintf(stderr, "cannot listen to %s\n", type);
            return 1;
        }
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    atspi_event_main();
    return 0;
}
