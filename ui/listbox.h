#pragma once

#include <limits>
#include <string>

#include <QAccessible>

#include <QListWidget>

#include "rtl/base/stringlist.h"

class QFocusEvent;
class QPaintEvent;

namespace ui {

// A plain list of text items, in the order appended, one selectable at a
// time. Each item is as high as the font's line height; a text wider than
// the list is cut with an ellipsis, so only the vertical scroll bar ever
// shows. A list that has the focus shows it even when it is empty. Code below
// the window appends to it through rtl::StringList.
//
// Screen readers are told of every item appended or removed, see the list
// labelled by the label whose buddy it is, and see a row focused only while
// the list has the focus (ui/listaccessible.h).
class TListBox final : public QListWidget, public rtl::StringList {
    Q_OBJECT

public:
    explicit TListBox(QWidget* parent = nullptr);

    // Appends `text` (UTF-8) as the last item. Throws rtl::EStringListError
    // "Unable to insert a line" when the list is at its item limit or cannot
    // get the memory for the item; the list is then unchanged.
    void Add(const std::string& text) override;

    // Removes all items.
    void Clear();

    // The most items the list holds; at most the largest int.
    void SetItemLimit(int limit) noexcept { itemLimit_ = limit; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void TellItem(int row, QAccessible::Event change);

    int itemLimit_ = std::numeric_limits<int>::max();
};

}  // namespace ui
