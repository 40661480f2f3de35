#pragma once

#include <QListWidget>
#include <QStringList>

namespace testing_lists {

// The texts of a list's items, in order.
inline QStringList Items(const QListWidget& list)
{
    QStringList items;
    for (int i = 0; i < list.count(); ++i) {
        items.append(list.item(i)->text());
    }
    return items;
}

}  // namespace testing_lists
