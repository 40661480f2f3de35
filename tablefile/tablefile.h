#pragma once

// The table file: a table's rows as plain text, one "X Y R" line per row.
//
// Save formats each row by its decimal texts and hands the lines to the
// buffered writer, which replaces the target by rename once the whole file
// is on disk where that keeps the file what it was, and writes it in place
// elsewhere. Load opens the file with the buffered reader and takes records of
// three numbers, each record ending with a line skip, until the end test
// holds; tokens are read by the integer text rules. The in-memory twins run
// the same code over bytes, for tests and fuzzing.

#include "tablefile/tablereader.h"
#include "tablefile/tablewriter.h"
