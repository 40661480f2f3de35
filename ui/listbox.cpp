#include "ui/listbox.h"

#include <new>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QString>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "rtl/base/exception.h"
#include "ui/listaccessible.h"

namespace ui {

namespace {

[[noreturn]] void RefuseLine()
{
    throw rtl::EStringListError("Unable to insert a line");
}

// Items exactly one line of the font high, without the style's extra margin.
class LineHeightDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(option.fontMetrics.height());
        return size;
    }
};

}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent)
{
    static const bool viewInstalled = [] {
        QAccessible::installFactory(&ListBoxAccessible);
        return true;
    }();
    static_cast<void>(viewInstalled);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    setItemDelegate(new LineHeightDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
}

void TListBox::Add(const std::string& text)
{
    if (count() >= itemLimit_) {
        RefuseLine();
    }
    try {
        addItem(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    } catch (const std::bad_alloc&) {
        RefuseLine();
    }
    TellItem(count() - 1, QAccessible::ObjectCreated);
}

void TListBox::Clear()
{
    // Told while the items still exist: a removed item can no longer be
    // named.
    for (int row = count() - 1; row >= 0; --row) {
        TellItem(row, QAccessible::ObjectDestroyed);
    }
    clear();
    ForgetListRows(*this);
}

// Qt's list tells screen readers of no item added or removed (its model
// change stops short of AT-SPI): the item's creation or destruction is
// what they hear as the list's children changing.
void TListBox::TellItem(int row, QAccessible::Event change)
{
    if (!QAccessible::isActive()) {
        return;
    }
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(this);
    QAccessibleInterface* item = list != nullptr ? list->child(row) : nullptr;
    if (item != nullptr) {
        QAccessibleEvent event(item, change);
        QAccessible::updateAccessibility(&event);
    }
}

void TListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // With items the current one carries the focus frame; an empty list has
    // none, so the frame goes round the whole inside.
    if (count() != 0 || !hasFocus()) {
        return;
    }
    QStylePainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(viewport());
    option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    option.backgroundColor = palette().color(QPalette::Base);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

void TListBox::focusInEvent(QFocusEvent* event)
{
    QListWidget::focusInEvent(event);
    viewport()->update();
}

void TListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    viewport()->update();
}

}  // namespace ui
