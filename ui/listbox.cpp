#include "ui/listbox.h"

#include <new>

#include <QString>

#include "rtl/exception.h"

namespace ui {

namespace {

[[noreturn]] void RefuseLine()
{
    throw rtl::EStringListError("Unable to insert a line");
}

}  // namespace

TListBox::TListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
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
}

void TListBox::Clear()
{
    clear();
}

}  // namespace ui
