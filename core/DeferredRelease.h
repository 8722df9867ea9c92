// A record that host code may delete while the library calls out of it: every entry of
// the library that works on the record counts itself for as long as it runs, and the
// record's memory (and what it let go of on the way) is freed only when the last counted
// entry returns. Removal still does its visible work at once; a handler that resumes
// after a call out finds the record released or renewed and does nothing more.
//
// A record opts in with a public member `CEntryCount entries;` and a destructor that the
// last entry may run.
#pragma once

#include <memory>
#include <utility>
#include <vector>

class CEntryCount {
public:
    CEntryCount() = default;
    CEntryCount(const CEntryCount&) = delete;
    CEntryCount& operator=(const CEntryCount&) = delete;

    bool Busy() const { return entries_ != 0; }
    // The owner let go of the record: it is deleted when the last entry returns.
    bool Released() const { return released_; }
    // Changes when the record is released or renewed (a reload): an entry that began
    // before no longer knows what the record holds.
    unsigned Generation() const { return generation_; }
    void Renew() { ++generation_; }

    // The object is freed now while no entry runs, or else with the last one.
    template <typename T> void Discard(std::unique_ptr<T> object) {
        if (object != nullptr && Busy())
            discarded_.emplace_back(std::move(object));
    }
    // Frees what was discarded; the record calls it from its destructor, before the
    // members the discarded objects may still reach.
    void FreeDiscarded() {
        while (!discarded_.empty()) {
            std::vector<std::shared_ptr<void>> freed = std::move(discarded_);
            discarded_.clear();
        }
    }

private:
    template <typename Record> friend class CEntryGuard;
    template <typename Record> friend void ReleaseWhenIdle(Record* record);

    unsigned entries_ = 0;
    unsigned generation_ = 0;
    bool released_ = false;
    // Set as the record is deleted: an entry that its destructor causes deletes nothing.
    bool deleting_ = false;
    std::vector<std::shared_ptr<void>> discarded_;
};

// Deletes the record now when no entry runs on it, or else when the last one returns.
template <typename Record> void ReleaseWhenIdle(Record* record) {
    CEntryCount& count = record->entries;
    if (count.released_)
        return;
    count.released_ = true;
    ++count.generation_;
    if (!count.Busy()) {
        count.deleting_ = true;
        delete record;
    }
}

// One counted entry; held on the stack across every call out of the entry.
template <typename Record> class CEntryGuard {
public:
    explicit CEntryGuard(Record* record) : record_(record), generation_(record->entries.generation_) {
        ++record->entries.entries_;
    }
    ~CEntryGuard() {
        CEntryCount& count = record_->entries;
        if (--count.entries_ != 0)
            return;
        if (count.deleting_)
            return;
        if (count.released_) {
            count.deleting_ = true;
            delete record_;
        } else {
            count.FreeDiscarded();
        }
    }
    CEntryGuard(const CEntryGuard&) = delete;
    CEntryGuard& operator=(const CEntryGuard&) = delete;

    Record* get() const { return record_; }
    Record* operator->() const { return record_; }
    bool Released() const { return record_->entries.released_; }
    // Released or renewed since this entry began.
    bool Stale() const { return record_->entries.generation_ != generation_; }

private:
    Record* record_;
    unsigned generation_;
};
