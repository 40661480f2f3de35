#pragma once

#include <string>

namespace rtl {

// A list of display texts that items can be appended to. The window layer's
// list box implements it, so code below the window never sees Qt.
class StringList {
public:
    // Appends `text` (UTF-8) as the last item. Throws EStringListError with
    // the message "Unable to insert a line" when the list refuses the item.
    virtual void Add(const std::string& text) = 0;

protected:
    StringList() = default;
    StringList(const StringList&) = default;
    StringList& operator=(const StringList&) = default;
    ~StringList() = default;
};

}  // namespace rtl
