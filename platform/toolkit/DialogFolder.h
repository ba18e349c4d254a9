#pragma once
// The folder that a path box's Open dialog opens at, found on a thread of
// its own, so that a disk that is slow or does not answer (a network share
// that went away) never holds the window's thread: meanwhile the window
// answers, and Escape and the exit button work, as during a run.

#include <optional>
#include <string>

#include "Backend.h"

namespace toolkit {

class TApplication;

// What `lookup` finds for the box's text `text`; none as well when it has
// not answered within a short bound (the dialog then opens where the system
// chooses). Raises EAbort when the user pressed Escape meanwhile: no dialog
// is wanted.
std::optional<std::string> findDialogFolder(TApplication& application, FolderLookup lookup, std::string text);

}  // namespace toolkit
