#pragma once

#include "SimMemory.h"

#include <QString>

// The state file: both families' parameters and alarm histories as JSON.
namespace SimStateFile {

// Reads path into banks. A missing file leaves them alone. A file that cannot be read or is not
// a drive state is moved aside to a free name (FILE.bad, FILE.bad.1, ...) so nothing is lost, and
// the banks go back to the factory settings; if it cannot be moved, *savable becomes false so
// it is never overwritten. Returns a note for the operator, empty when all went well.
QString load(const QString &path, SimMemory::Banks &banks, bool *savable);

// Writes the banks atomically. Returns an error text, empty on success.
QString save(const QString &path, const SimMemory::Banks &banks);

}  // namespace SimStateFile
