/*
 * Plays each command of the program on plain vectors and strings, so that a session can compare
 * the result with the screen. The table is what commands work on; Add and Load rebuild list1 from
 * it, Clear empties both, and HandOver moves the rows to list2. The outcome of a dialog comes in
 * as an optional name, and the text of an error box goes out as an optional string. No command
 * here moves the focus.
 */
#include "tests/session/programmodel.h"

#include <algorithm>
#include <array>
#include <utility>

namespace testing_session {

namespace {

constexpr std::array kTabOrder = {Control::Button2,  Control::Edit1,   Control::Edit2,    Control::ListBox1,
                                  Control::Button1,  Control::Button3, Control::Button4,  Control::ListBox2,
                                  Control::Button5,  Control::Edit3};

// The other five controls can have the focus, by a click for instance, but Tab passes them by.
bool IsTabStop(Control control)
{
    switch (control) {
    case Control::Edit1:
    case Control::Edit2:
    case Control::ListBox2:
    case Control::Button5:
    case Control::Edit3:
        return true;
    default:
        return false;
    }
}

}  // namespace

bool IsPushButton(Control control)
{
    switch (control) {
    case Control::Button1:
    case Control::Button2:
    case Control::Button3:
    case Control::Button4:
    case Control::Button5:
        return true;
    default:
        return false;
    }
}

bool IsEdit(Control control)
{
    return control == Control::Edit1 || control == Control::Edit2 || control == Control::Edit3;
}

Control NextTabStop(Control from, bool backwards)
{
    const auto size = static_cast<std::ptrdiff_t>(kTabOrder.size());
    std::ptrdiff_t at = std::find(kTabOrder.begin(), kTabOrder.end(), from) - kTabOrder.begin();
    do {
        // Adding size - 1 steps back without going below zero. Backwards from Edit1: (1 + 9) % 10
        // = 0 is Button2, no stop, then (0 + 9) % 10 = 9 is Edit3.
        at = (at + (backwards ? size - 1 : 1)) % size;
    } while (!IsTabStop(kTabOrder[static_cast<std::size_t>(at)]));
    return kTabOrder[static_cast<std::size_t>(at)];
}

const char* NameOf(Control control)
{
    switch (control) {
    case Control::Button2:
        return "Button2";
    case Control::Edit1:
        return "Edit1";
    case Control::Edit2:
        return "Edit2";
    case Control::ListBox1:
        return "ListBox1";
    case Control::Button1:
        return "Button1";
    case Control::Button3:
        return "Button3";
    case Control::Button4:
        return "Button4";
    case Control::ListBox2:
        return "ListBox2";
    case Control::Button5:
        return "Button5";
    case Control::Edit3:
        return "Edit3";
    }
    // Reached only by a value outside the enum; without a default label a compiler can warn of an
    // enumerator left out above.
    return "?";
}

std::string RowText(const Row& row)
{
    return std::to_string(row.x) + " - " + std::to_string(row.y) + " - " + std::to_string(row.r);
}

std::string FileBytes(const std::vector<Row>& rows)
{
    std::string bytes;
    for (const Row& row : rows) {
        // The last row ends in CR LF too: {5, 6, 7} gives "5 6 7\r\n", and no rows give no bytes.
        bytes += std::to_string(row.x) + ' ' + std::to_string(row.y) + ' ' + std::to_string(row.r) + "\r\n";
    }
    return bytes;
}

// openName is declared first and so initialised first; it must copy the name before saveName moves
// it away.
ProgramModel::ProgramModel(std::string presetName) : openName(presetName), saveName(std::move(presetName)) {}

std::optional<std::string> ProgramModel::Add()
{
    // R first, then Y, then X: the first refused text is the one named.
    for (const IntegerText* edit : {&edits[2], &edits[1], &edits[0]}) {
        // A refusal returns before anything has changed, so the table and list1 stay as they were.
        if (!edit->value) {
            return "'" + edit->text + "' is not a valid integer value.";
        }
    }
    // With 100 rows in the table the new one is dropped without an error, and the list is still
    // refilled.
    if (table.size() < kCapacity) {
        table.push_back({*edits[0].value, *edits[1].value, *edits[2].value});
    }
    ListTable();
    return std::nullopt;
}

IntegerText& ProgramModel::EditOf(Control edit)
{
    // Anything but Edit1 and Edit2 lands on R's text, so `edit` must be one that IsEdit accepts.
    return edits[edit == Control::Edit1 ? 0 : edit == Control::Edit2 ? 1 : 2];
}

const IntegerText& ProgramModel::EditOf(Control edit) const
{
    return edits[edit == Control::Edit1 ? 0 : edit == Control::Edit2 ? 1 : 2];
}

void ProgramModel::Clear()
{
    list1.clear();
    table.clear();
}

void ProgramModel::HandOver()
{
    // Appends to what list2 already shows. list1 keeps its rows although the table is now empty,
    // so a second hand-over adds none.
    for (const Row& row : table) {
        list2.push_back(RowText(row));
    }
    table.clear();
}

void ProgramModel::Save(const std::optional<std::string>& confirmed)
{
    if (!confirmed) {
        return;
    }
    saveName = *confirmed;
    // Replaces whatever the session knew of this file, a malformed record included.
    files[*confirmed] = TableFile{table, false};
}

std::optional<std::string> ProgramModel::Load(const std::optional<std::string>& confirmed)
{
    std::optional<std::string> error;
    if (confirmed) {
        // The name is remembered even when no such file is known.
        openName = *confirmed;
        if (const auto file = files.find(*confirmed); file != files.end()) {
            const std::vector<Row>& rows = file->second.rows;
            // Rows past the capacity are cut off: of 120 in the file the first 100 are taken.
            // Those before a malformed record stay loaded although an error is returned.
            table.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(std::min(rows.size(), kCapacity)));
            if (file->second.malformedAfter) {
                error = "Invalid numeric input.";
            }
        }
    }
    // A cancelled dialog and a file that cannot be opened keep the table;
    // the list is refilled from it all the same, as after an error.
    ListTable();
    return error;
}

void ProgramModel::ListTable()
{
    list1.clear();
    for (const Row& row : table) {
        list1.push_back(RowText(row));
    }
}

}  // namespace testing_session
