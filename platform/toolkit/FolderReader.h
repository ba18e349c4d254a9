#pragma once
// The entries of folders, read on a thread of their own, so that a slow
// folder (a network share, a disk that has to wake up) never holds up the
// window's thread. A folder is read once and kept, until told to forget.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace toolkit {

struct FolderEntry {
    std::string name;  // as the system names it, in bytes
    // What a typed start of a name is matched with: the name itself, or its
    // lower-case form where the system does not tell case apart.
    std::string key;
    bool folder = false;
    bool hidden = false;  // listed only once a start of its name is typed
};
using FolderEntries = std::vector<FolderEntry>;

// Reads the entries of a folder, all but "." and ".."; none for a folder
// that cannot be read. Runs on a thread of its own, and may take long.
using FolderLister = std::function<FolderEntries(const std::string& folder)>;

// By key, case left aside, as the system's lists show names.
void sortByName(FolderEntries& entries);

class FolderReader {
public:
    // `ready` is called on the reading thread whenever a folder has been
    // read. It may only wake the window's thread, which then asks again.
    FolderReader(FolderLister lister, std::function<void()> ready);
    // A read that is still going on is left to end on its own, unheard.
    ~FolderReader();
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // The entries of `folder`, sorted by name, once it has been read; until
    // then none, and the folder is read unless it is being read already.
    std::shared_ptr<const FolderEntries> entries(const std::string& folder);
    // Drops the folders read: the next ask reads a folder anew.
    void forget() { kept_.clear(); }

private:
    struct Mailbox;
    void takeWhatCameIn();
    void startReading(const std::string& folder);

    FolderLister lister_;
    std::shared_ptr<Mailbox> mailbox_;
    // The folders read, the one asked for last at the end.
    std::vector<std::pair<std::string, std::shared_ptr<const FolderEntries>>> kept_;
    std::set<std::string> reading_;
};

}  // namespace toolkit
