#include "FolderReader.h"

#include <algorithm>
#include <mutex>
#include <system_error>

#include "UnwaitedThreads.h"

namespace toolkit {

namespace {

// A few folders, so that going back up and down again reads nothing anew.
constexpr std::size_t kFoldersKept = 4;

std::string withoutCase(std::string_view key) {
    std::string lower(key);
    for (char& byte : lower)
        if (byte >= 'A' && byte <= 'Z') byte = static_cast<char>(byte - 'A' + 'a');
    return lower;
}

}  // namespace

void sortByName(FolderEntries& entries) {
    std::vector<std::pair<std::string, std::size_t>> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) order.emplace_back(withoutCase(entries[i].key), i);
    std::sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first < b.first;
        return entries[a.second].name < entries[b.second].name;
    });
    FolderEntries sorted;
    sorted.reserve(entries.size());
    for (const auto& [key, index] : order) sorted.push_back(std::move(entries[index]));
    entries = std::move(sorted);
}

// What the reading threads hand over. `ready` is cleared when the reader
// goes, under the lock, so that no thread calls it after that.
struct FolderReader::Mailbox {
    std::mutex lock;
    std::function<void()> ready;
    std::vector<std::pair<std::string, std::shared_ptr<const FolderEntries>>> read;
};

FolderReader::FolderReader(FolderLister lister, std::function<void()> ready)
    : lister_(std::move(lister)), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->ready = std::move(ready);
}

FolderReader::~FolderReader() {
    const std::lock_guard<std::mutex> held(mailbox_->lock);
    mailbox_->ready = nullptr;
}

std::shared_ptr<const FolderEntries> FolderReader::entries(const std::string& folder) {
    takeWhatCameIn();
    const auto kept =
        std::find_if(kept_.begin(), kept_.end(), [&](const auto& entry) { return entry.first == folder; });
    if (kept != kept_.end()) {
        std::rotate(kept, kept + 1, kept_.end());
        return kept_.back().second;
    }
    if (!reading_.count(folder)) startReading(folder);
    return nullptr;
}

void FolderReader::takeWhatCameIn() {
    std::vector<std::pair<std::string, std::shared_ptr<const FolderEntries>>> read;
    {
        const std::lock_guard<std::mutex> held(mailbox_->lock);
        read.swap(mailbox_->read);
    }
    for (auto& [folder, entries] : read) {
        reading_.erase(folder);
        std::erase_if(kept_, [&](const auto& entry) { return entry.first == folder; });
        kept_.emplace_back(std::move(folder), std::move(entries));
        if (kept_.size() > kFoldersKept) kept_.erase(kept_.begin());
    }
}

void FolderReader::startReading(const std::string& folder) {
    try {
        startUnwaited([mailbox = mailbox_, lister = lister_, folder] {
            auto entries = std::make_shared<FolderEntries>();
            try {
                *entries = lister(folder);
                sortByName(*entries);
            } catch (...) {
                entries->clear();  // no memory for it: nothing to suggest
            }
            const std::lock_guard<std::mutex> held(mailbox->lock);
            try {
                mailbox->read.emplace_back(folder, std::move(entries));
            } catch (...) {
                return;  // no memory to hand it over: the folder is not suggested from
            }
            if (mailbox->ready) mailbox->ready();
        });
        reading_.insert(folder);
    } catch (const std::system_error&) {
        // No thread to be had: no suggestions, and typing goes on.
    }
}

}  // namespace toolkit
