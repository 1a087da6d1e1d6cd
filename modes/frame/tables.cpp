// Result-table pieces shared by the threaded modes.
#include "modes/frame/tables.h"

#include "base/sjis.h"
#include "modes/frame/textfmt.h"
#include "platform/catalogue.h"
#include "platform/files.h"
#include "platform/journal.h"
#include "platform/paths.h"
#include "sjis/frame_text.h"

namespace modes {

namespace {
constexpr int CannotCreateAkFile = 41021;
} // namespace

std::string memoText(const Lines& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string eventHeading(const ConfHeader& header, const plat::clock::LocalTime& now) {
    std::string name(sjis::readField(header.ConfName)), memo(sjis::readField(header.ConfMemo));
    return format(text::EventHeading, name.c_str(), memo.c_str(), timeStamp(now).c_str());
}

std::string tableName(const GameSettings& settings, std::string_view name, size_t width) {
    return sjis::cutString(name, width, settings.Options[OptNoFullToHalf] != 0);
}

Lines entryTable(const ConfHeader& header, const GameSettings& settings, EntrantList& entrants,
                 const plat::clock::LocalTime& now, bool clearStatus) {
    Lines lines{eventHeading(header, now), text::EntryHeading, ruleLine(), text::EntryHeader, ruleLine()};
    int number = 0;
    for (Entrant& e : entrants) {
        EntryRecord* row = e.row();
        if (!row) continue;
        std::string owner = tableName(settings, sjis::readField(row->OwnerName), 16);
        std::string pilot = tableName(settings, sjis::readField(row->PilotName), 20);
        std::string sex = tableName(settings, sjis::readField(row->Sex), 10);
        int32_t age = row->Age, battles = row->Battles, wins = row->Wins, value = row->MachineValue;
        lines.push_back(format(text::EntryRow, ++number, owner.c_str(), pilot.c_str(), sex.c_str(), age,
                               battles, wins, value));
        row->Wins = 0;
        row->Stage = 0;
        row->OwnAkDestroyed = 0;
        row->OwnPilotKilled = 0;
        if (clearStatus) sjis::writeField(row->StatusText, "");
    }
    lines.push_back(ruleLine());
    return lines;
}

bool saveResultFile(std::string_view path, std::string_view text, plat::Journal* journal) {
    plat::Journal own;
    plat::Journal& j = journal ? *journal : own;
    // The event's durability point: its match files reach the disk before
    // the result table that names their outcomes. Output AK files the disk
    // failed to write back are reported, naming their folder; the table is
    // written all the same, and a disk that fails it too has been said.
    std::string failedFolder;
    const bool synced = plat::syncDeferredWrites(&failedFolder);
    if (!synced) plat::msg::showError(CannotCreateAkFile, {failedFolder});
    std::optional<plat::TempFile> table = j.makeFile(path, text, plat::Durability::Immediate);
    if (table && j.place(*table) && j.commit()) return synced;
    j.rollBack();
    plat::PathParts parts = plat::splitPath(path);
    if (synced) plat::msg::showError(41020, {parts.name + parts.extension});
    return false;
}

RunResultFile::RunResultFile(std::string path)
    : path_(std::move(path)), journal_(std::make_unique<plat::Journal>()) {}

RunResultFile::~RunResultFile() = default;

void RunResultFile::empty() {
    // A run stopped earlier may hold this very table aside in a journal
    // that a folder kept from being finished: that is settled first, or
    // the older table would be set aside again under another name and the
    // stopped run's empty one given back. Where it still cannot be, the
    // table is left as it is and the run's start says why and stops.
    if (!plat::recoverJournals()) return;
    std::optional<plat::TempFile> table = journal_->makeFile(path_, "", plat::Durability::Deferred);
    if (!table || !journal_->place(*table)) journal_->rollBack();
}

void RunResultFile::giveBack() {
    journal_->rollBack();
}

void RunResultFile::leaveEmpty() {
    journal_->commit();
}

bool RunResultFile::save(std::string_view text) {
    return saveResultFile(path_, text, journal_.get());
}

} // namespace modes
