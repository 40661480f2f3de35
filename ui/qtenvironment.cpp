/*
 * Picks defaults for the Qt variables the user has left unset, then writes them into the process
 * environment. Picking reads only the environment passed in and changes nothing.
 */
#include "ui/qtenvironment.h"

#include <QProcessEnvironment>
#include <QString>

namespace ui {

namespace {

bool IsSet(const QProcessEnvironment& environment, const char* name)
{
    // A missing variable gives an empty string here, so unset and set-to-empty both count as not
    // set.
    return !environment.value(QString::fromLatin1(name)).isEmpty();
}

}  // namespace

std::vector<EnvironmentSetting> QtEnvironmentChoices(const QProcessEnvironment& environment)
{
    std::vector<EnvironmentSetting> choices;
    if (!IsSet(environment, "QT_ENABLE_HIGHDPI_SCALING")) {
        choices.push_back({"QT_ENABLE_HIGHDPI_SCALING", "0"});
    }
    if (!IsSet(environment, "QT_QPA_PLATFORM")) {
        choices.push_back({"QT_QPA_PLATFORM", "xcb"});
    }
    return choices;
}

void ChooseQtEnvironment()
{
    for (const EnvironmentSetting& choice : QtEnvironmentChoices(QProcessEnvironment::systemEnvironment())) {
        qputenv(choice.name.constData(), choice.value);
    }
}

}  // namespace ui
