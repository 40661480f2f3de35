#pragma once

// What screen readers see of a list box: a list named by its accessible
// name and labelled by the label whose buddy it is, with one item a row.
// Qt's own view of an item list says the current row has the focus even
// while its list has none, and names no label of the list; here a row is
// focused only while its list has the focus, and the list is labelled by its
// heading.

class QAccessibleInterface;
class QListWidget;
class QObject;
class QString;

namespace ui {

// The factory of this view, for QAccessible::installFactory: one for each
// ui::TListBox.
QAccessibleInterface* ListBoxAccessible(const QString& className, QObject* object);

// The rows of `list` are gone: its view forgets the items it made for them.
void ForgetListRows(QListWidget& list);

}  // namespace ui
