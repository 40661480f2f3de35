/*
 * Reads another program's accessibility tree through AT-SPI, the way a screen reader would. A
 * ScreenReader has to be connected first; ApplicationOf then picks the program by process id from
 * the desktop's children, and FindFirst walks down from there with a predicate such as the one Is
 * builds. Accessible holds one GObject reference, and its getters turn an empty object or a failed
 * call into an empty or fallback value instead of an error. A missing object therefore passes
 * through a chain of calls without a check at each step.
 */
#include "tests/session/accessible.h"

#include <memory>
#include <utility>

#include <atspi/atspi.h>
#include <gio/gio.h>

namespace testing_a11y {

namespace {

AtspiAccessible* Raw(void* object)
{
    return static_cast<AtspiAccessible*>(object);
}

// Owns what AT-SPI hands over: GErrors, strings, GObjects, rectangles.
struct GFreeDeleter {
    void operator()(void* pointer) const { g_free(pointer); }
};
// Gives up one reference; the object lives on while others hold it.
struct GObjectDeleter {
    void operator()(void* object) const { g_object_unref(object); }
};
struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using OwnedString = std::unique_ptr<gchar, GFreeDeleter>;
template <typename T>
using OwnedObject = std::unique_ptr<T, GObjectDeleter>;

// Runs `call` with an error slot; the error, if any, is dropped: an object
// that cannot be read reads as empty.
template <typename Call>
auto Quietly(Call call)
{
    // GLib expects the slot to be null on entry. The deleter is not run for a null pointer, so a
    // call that succeeds frees nothing.
    GError* error = nullptr;
    auto result = call(&error);
    const std::unique_ptr<GError, GErrorDeleter> owned(error);
    return result;
}

// Copies the text and frees the original, with null read as an empty string.
std::string TakeString(gchar* text)
{
    const OwnedString owned(text);
    return owned != nullptr ? std::string(owned.get()) : std::string();
}

AtspiStateType StateType(State state)
{
    switch (state) {
    case State::Focused:
        return ATSPI_STATE_FOCUSED;
    case State::Showing:
        return ATSPI_STATE_SHOWING;
    case State::Active:
        return ATSPI_STATE_ACTIVE;
    }
    return ATSPI_STATE_INVALID;
}

// Sets org.a11y.Status.IsEnabled, as a screen reader does when it starts.
bool AnnounceScreenReader()
{
    GError* error = nullptr;
    const OwnedObject<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error));
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    // The call takes over the floating GVariant built for its arguments, so only the reply needs
    // releasing. It waits at most 20000 milliseconds, and a null reply means that error is set.
    GVariant* reply = g_dbus_connection_call_sync(
        bus.get(), "org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.a11y.Status", "IsEnabled", g_variant_new_boolean(TRUE)), nullptr,
        G_DBUS_CALL_FLAGS_NONE, 20000, nullptr, &error);
    if (reply == nullptr) {
        g_clear_error(&error);
        return false;
    }
    g_variant_unref(reply);
    return true;
}

}  // namespace

Accessible::~Accessible()
{
    if (object_ != nullptr) {
        g_object_unref(object_);
    }
}

Accessible::Accessible(const Accessible& other) : object_(other.object_)
{
    if (object_ != nullptr) {
        g_object_ref(object_);
    }
}

// The copy takes its reference before the old one is dropped at the end of the scope, so assigning
// an object to itself does not lose it.
Accessible& Accessible::operator=(const Accessible& other)
{
    Accessible copy(other);
    std::swap(object_, copy.object_);
    return *this;
}

Accessible::Accessible(Accessible&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}

// Going through a temporary leaves the source empty and releases the old object here. A self-move
// gets its pointer back in the swap.
Accessible& Accessible::operator=(Accessible&& other) noexcept
{
    Accessible moved(std::move(other));
    std::swap(object_, moved.object_);
    return *this;
}

// Takes over a reference the caller already owns and adds none, so it suits only calls that return
// a new reference. Null gives an empty object.
Accessible Accessible::Adopt(void* object)
{
    Accessible adopted;
    adopted.object_ = object;
    return adopted;
}

std::string Accessible::Name() const
{
    if (object_ == nullptr) {
        return {};
    }
    return TakeString(Quietly([this](GError** error) { return atspi_accessible_get_name(Raw(object_), error); }));
}

std::string Accessible::Description() const
{
    if (object_ == nullptr) {
        return {};
    }
    return TakeString(
        Quietly([this](GError** error) { return atspi_accessible_get_description(Raw(object_), error); }));
}

// Collects the targets of each relation of the given type; an object without relations, or one
// that cannot be read, gives an empty list.
std::vector<Accessible> Accessible::Related(int type) const
{
    std::vector<Accessible> related;
    if (object_ == nullptr) {
        return related;
    }
    GArray* relations = Quietly([this](GError** error) { return atspi_accessible_get_relation_set(Raw(object_), error); });
    if (relations == nullptr) {
        return related;
    }
    for (guint i = 0; i < relations->len; ++i) {
        AtspiRelation* relation = g_array_index(relations, AtspiRelation*, i);
        if (atspi_relation_get_relation_type(relation) == static_cast<AtspiRelationType>(type)) {
            for (gint j = 0; j < atspi_relation_get_n_targets(relation); ++j) {
                // The target comes with a reference of its own, so it outlives the relation
                // released below.
                related.push_back(Adopt(atspi_relation_get_target(relation, j)));
            }
        }
        g_object_unref(relation);
    }
    // Frees the array of pointers but not the relations they point to, which is why the loop
    // releases each one, matching or not.
    g_array_free(relations, TRUE);
    return related;
}

std::vector<Accessible> Accessible::LabelledBy() const
{
    return Related(ATSPI_RELATION_LABELLED_BY);
}

std::vector<Accessible> Accessible::LabelFor() const
{
    return Related(ATSPI_RELATION_LABEL_FOR);
}

std::string Accessible::Role() const
{
    if (object_ == nullptr) {
        return {};
    }
    return TakeString(
        Quietly([this](GError** error) { return atspi_accessible_get_role_name(Raw(object_), error); }));
}

// An object whose states cannot be read counts as not having the state.
bool Accessible::Has(State state) const
{
    if (object_ == nullptr) {
        return false;
    }
    const OwnedObject<AtspiStateSet> states(atspi_accessible_get_state_set(Raw(object_)));
    return states != nullptr && atspi_state_set_contains(states.get(), StateType(state)) != FALSE;
}

int Accessible::ChildCount() const
{
    if (object_ == nullptr) {
        return 0;
    }
    return Quietly([this](GError** error) { return atspi_accessible_get_child_count(Raw(object_), error); });
}

Accessible Accessible::Child(int index) const
{
    if (object_ == nullptr) {
        return {};
    }
    return Adopt(Quietly(
        [this, index](GError** error) { return atspi_accessible_get_child_at_index(Raw(object_), index, error); }));
}

// The count is read once while the program keeps running, so a child may be gone when it is
// fetched. Such gaps are skipped: if the second of three children vanishes, the third ends up at
// position 1, so positions here need not match the index Child takes.
std::vector<Accessible> Accessible::Children() const
{
    std::vector<Accessible> children;
    const int count = ChildCount();
    for (int i = 0; i < count; ++i) {
        Accessible child = Child(i);
        if (child.IsValid()) {
            children.push_back(std::move(child));
        }
    }
    return children;
}

std::string Accessible::Text() const
{
    if (object_ == nullptr) {
        return {};
    }
    // Null when the object does not offer the text interface, as with many plain controls.
    const OwnedObject<AtspiText> text(atspi_accessible_get_text_iface(Raw(object_)));
    if (text == nullptr) {
        return {};
    }
    // An end offset of -1 means up to the end of the text.
    return TakeString(Quietly([&text](GError** error) { return atspi_text_get_text(text.get(), 0, -1, error); }));
}

// Gives -1 where there is no text interface, which keeps that apart from a caret at offset 0.
int Accessible::Caret() const
{
    if (object_ == nullptr) {
        return -1;
    }
    const OwnedObject<AtspiText> text(atspi_accessible_get_text_iface(Raw(object_)));
    if (text == nullptr) {
        return -1;
    }
    return Quietly([&text](GError** error) { return atspi_text_get_caret_offset(text.get(), error); });
}

QRect Accessible::Extents() const
{
    if (object_ == nullptr) {
        return {};
    }
    const OwnedObject<AtspiComponent> component(atspi_accessible_get_component_iface(Raw(object_)));
    if (component == nullptr) {
        return {};
    }
    const std::unique_ptr<AtspiRect, GFreeDeleter> rect(Quietly([&component](GError** error) {
        return atspi_component_get_extents(component.get(), ATSPI_COORD_TYPE_SCREEN, error);
    }));
    // A rectangle without area counts as no position at all, so a width of 0 gives an empty QRect
    // even if x and y are set.
    if (rect == nullptr || rect->width <= 0 || rect->height <= 0) {
        return {};
    }
    return QRect(rect->x, rect->y, rect->width, rect->height);
}

long long Accessible::ProcessId() const
{
    if (object_ == nullptr) {
        return -1;
    }
    return Quietly([this](GError** error) { return atspi_accessible_get_process_id(Raw(object_), error); });
}

bool Accessible::operator==(const Accessible& other) const
{
    // AT-SPI keeps one proxy per object of the program.
    return object_ == other.object_;
}

// Only the first instance in a process can connect. The flag is set before anything else is tried,
// so a failed first attempt is not repeated by a later instance. Accessibility is announced before
// atspi_init, and any failure leaves connected_ unset, so the destructor then skips atspi_exit.
ScreenReader::ScreenReader()
{
    // AT-SPI's client keeps its first bus for the life of the process.
    static bool used = false;
    if (std::exchange(used, true) || !AnnounceScreenReader() || atspi_init() != 0) {
        return;
    }
    connected_ = true;
    const OwnedObject<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (desktop != nullptr) {
        // Read every property from the program each time.
        atspi_accessible_set_cache_mask(desktop.get(), ATSPI_CACHE_NONE);
    }
}

ScreenReader::~ScreenReader()
{
    if (connected_) {
        atspi_exit();
    }
}

// Needs a connected ScreenReader. The returned copy holds its own reference and so outlives the
// list it was found in; no match gives an empty object.
Accessible ApplicationOf(long long pid)
{
    const Accessible desktop = Accessible::Adopt(atspi_get_desktop(0));
    for (const Accessible& application : desktop.Children()) {
        if (application.ProcessId() == pid) {
            return application;
        }
    }
    return {};
}

// Searches depth first and tests an object before its children. A maxDepth of 0 tests the root
// alone, 1 adds its children. A deep match under the first child wins over a shallower one under
// the second. The limit also bounds the calls made to the other program.
Accessible FindFirst(const Accessible& root, const std::function<bool(const Accessible&)>& match, int maxDepth)
{
    if (!root.IsValid()) {
        return {};
    }
    if (match(root)) {
        return root;
    }
    if (maxDepth <= 0) {
        return {};
    }
    for (const Accessible& child : root.Children()) {
        Accessible found = FindFirst(child, match, maxDepth - 1);
        if (found.IsValid()) {
            return found;
        }
    }
    return {};
}

// Both strings are moved into the returned function, which may outlive the caller's arguments.
// Without a name any object of that role matches, and the name is fetched only once the role fits.
std::function<bool(const Accessible&)> Is(std::string role, std::optional<std::string> name)
{
    return [role = std::move(role), name = std::move(name)](const Accessible& object) {
        return object.Role() == role && (!name || object.Name() == *name);
    };
}

}  // namespace testing_a11y
