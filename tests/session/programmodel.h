#pragma once

// What the program must show after each command of a session, worked out
// from the program's rules alone: the table, both lists, the three edits,
// the dialogs' names, the table files the session knows, and which control
// has the focus. It knows integer texts only by the values the session
// gives them, and files only by the rows written into them, so that it does
// not repeat the program's own conversions.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_session {

struct Row {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t r = 0;

    friend bool operator==(const Row&, const Row&) = default;
};

// A text for an edit with the value the program must read from it, or none
// when the program must refuse it.
struct IntegerText {
    std::string text;
    std::optional<std::int32_t> value;
};

// The controls of the main window that can have the focus, in tab order.
enum class Control { Button2, Edit1, Edit2, ListBox1, Button1, Button3, Button4, ListBox2, Button5, Edit3 };

bool IsPushButton(Control control);
bool IsEdit(Control control);
// The control that Tab (or Shift+Tab, `backwards`) moves the focus to from
// `from`: the next one in tab order whose tab stop is on.
Control NextTabStop(Control from, bool backwards);
const char* NameOf(Control control);

// A table file as far as the session knows it: the rows in it, and whether
// a malformed record follows them.
struct TableFile {
    std::vector<Row> rows;
    bool malformedAfter = false;
};

// The bytes a save of `rows` must leave in the file.
std::string FileBytes(const std::vector<Row>& rows);
// The row text a list shows for `row`.
std::string RowText(const Row& row);

class ProgramModel final {
public:
    static constexpr std::size_t kCapacity = 100;

    explicit ProgramModel(std::string presetName);

    // Add: the message of the error box it must show, or none.
    std::optional<std::string> Add();
    void Clear();
    void HandOver();
    // The text in edit `edit`.
    IntegerText& EditOf(Control edit);
    const IntegerText& EditOf(Control edit) const;
    // Whether Save shows its dialog: only a table with rows is saved.
    bool SaveShowsDialog() const { return !table.empty(); }
    // Save, with the name confirmed in its dialog or none when cancelled.
    void Save(const std::optional<std::string>& confirmed);
    // Load, with the name confirmed in its dialog or none when cancelled:
    // the message of the error box it must show, or none.
    std::optional<std::string> Load(const std::optional<std::string>& confirmed);

    std::vector<Row> table;
    std::vector<std::string> list1;
    std::vector<std::string> list2;
    IntegerText edits[3];  // X, Y, R
    Control focus = Control::Edit1;
    std::string openName;
    std::string saveName;
    // The table files of the session, by full path.
    std::map<std::string, TableFile> files;

private:
    void ListTable();
};

}  // namespace testing_session
