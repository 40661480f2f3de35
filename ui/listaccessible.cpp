/*
 * Gives accessibility clients a list object whose rows are made on demand. The list registers each
 * row with QAccessible on first request and keeps its id under the row number; a row stores no
 * text but reads the live list at each query. When the list is emptied, ForgetListRows must
 * follow, so that the ids of vanished rows are released and later rows get new objects.
 */
#include "ui/listaccessible.h"

#include <vector>

#include <QAccessibleWidget>
#include <QListWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "ui/listbox.h"

namespace ui {

namespace {

// One row of a list, as long as the list has that row.
class RowAccessible final : public QAccessibleInterface {
public:
    RowAccessible(QListWidget& list, int row) : list_(&list), row_(row) {}

    // Fails once the list is destroyed or has shrunk: row 4 needs a count of at least 5. The text,
    // rect and state queries test this first, since item() returns null for a missing row.
    bool isValid() const override { return list_ != nullptr && row_ < list_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return list_ != nullptr ? list_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(list_.data()); }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    void setText(QAccessible::Text /*t*/, const QString& /*text*/) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? list_->item(row_)->text() : QString();
    }

    QRect rect() const override
    {
        if (!isValid()) {
            return {};
        }
        // visualItemRect is relative to the viewport: with the viewport at (100, 200) on the
        // screen, a row at (0, 32) is reported at (100, 232).
        const QRect inView = list_->visualItemRect(list_->item(row_));
        return QRect(list_->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        state.selected = list_->item(row_)->isSelected();
        state.focused = list_->hasFocus() && list_->currentRow() == row_;
        // A row partly scrolled into view still intersects the viewport and counts as visible.
        if (!list_->isVisible() ||
            !list_->viewport()->rect().intersects(list_->visualItemRect(list_->item(row_)))) {
            state.invisible = true;
            state.offscreen = true;
        }
        return state;
    }

private:
    QPointer<QListWidget> list_;
    int row_;
};

// The list, with its rows for children.
class ListAccessible final : public QAccessibleWidget {
public:
    explicit ListAccessible(QListWidget& list) : QAccessibleWidget(&list, QAccessible::List) {}

    ~ListAccessible() override { Forget(); }

    int childCount() const override { return List().count(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= List().count()) {
            return nullptr;
        }
        // Slots are filled only as asked: a first request for row 4 grows the vector to 5, leaves
        // 0 for rows 0 to 3 and makes one object. 0 marks a row without one.
        if (static_cast<std::size_t>(index) >= rows_.size()) {
            rows_.resize(static_cast<std::size_t>(index) + 1, 0);
        }
        QAccessible::Id& id = rows_[static_cast<std::size_t>(index)];
        if (id == 0) {
            id = QAccessible::registerAccessibleInterface(new RowAccessible(List(), index));
        }
        return QAccessible::accessibleInterface(id);
    }

    // Compares with the rows already made and creates none; a foreign interface gives -1.
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (rows_[i] != 0 && QAccessible::accessibleInterface(rows_[i]) == child) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QPoint inView = List().viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = List().indexAt(inView);
        return index.isValid() ? child(index.row()) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        // With no current row currentRow() is -1, which child() answers with null.
        return List().hasFocus() ? child(List().currentRow()) : nullptr;
    }

    void Forget()
    {
        // QAccessible owns the registered rows, so deleting by id frees them; with the ids
        // cleared, a second call does nothing.
        for (const QAccessible::Id id : rows_) {
            if (id != 0) {
                QAccessible::deleteAccessibleInterface(id);
            }
        }
        rows_.clear();
    }

private:
    QListWidget& List() const { return *static_cast<QListWidget*>(widget()); }

    mutable std::vector<QAccessible::Id> rows_;
};

}  // namespace

QAccessibleInterface* ListBoxAccessible(const QString& className, QObject* object)
{
    // Null leaves the object to Qt's other factories.
    if (className != QLatin1String(TListBox::staticMetaObject.className())) {
        return nullptr;
    }
    auto* list = qobject_cast<QListWidget*>(object);
    return list != nullptr ? new ListAccessible(*list) : nullptr;
}

void ForgetListRows(QListWidget& list)
{
    // The cast gives null for any other kind of view, which keeps no row ids here.
    if (auto* view = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(&list))) {
        view->Forget();
    }
}

}  // namespace ui
