// The main of the sessions. The program is read through AT-SPI, whose
// client library handles the bus's signals in the default GLib main context
// by calling the bus again from inside its own dispatch, which then never
// returns; Qt is therefore told to keep to its own event loop, and nothing
// here runs that context.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    qputenv("QT_NO_GLIB", QByteArrayLiteral("1"));
    // The keyboard types UTF-8 texts (Cyrillic among them) whatever locale
    // the tests were started in.
    qputenv("LC_ALL", QByteArrayLiteral("C.UTF-8"));
    testing::InitGoogleTest(&argc, argv);
    QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
