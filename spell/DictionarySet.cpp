#include "spell/DictionarySet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "spell/DictFile.h"
#include "spell/UserDictionary.h"
#include "text/TextFile.h"

namespace {

// Whether the section holds word. Each step either moves to the next node
// of a list or to the next letter, and node indices stay within the
// section, so a damaged file cannot make this loop run away.
bool SectionHolds(const TDictSection& section, std::string_view word) {
    const int limit = section.NodeLimit();
    const std::size_t last = word.size() - 1;
    std::size_t k = 0;
    std::uint8_t code = LetterCodeMap[static_cast<std::uint8_t>(word[0])];
    for (int i = 1; i >= 1 && i <= limit; ++i) {
        const TDictNode node = section.ReadNode(i);
        if (node.Letter() == code) {
            if (k == last) {
                if (node.IsWordEnd()) return true;
            } else if (node.Child != 0) {
                ++k;
                code = LetterCodeMap[static_cast<std::uint8_t>(word[k])];
                i = node.Child - 1;
                continue;
            }
        }
        if (node.IsLast()) return false;
    }
    return false;
}

// Adds a word to an open user section unless it is too long or would fill
// the section; false when it is refused.
bool StoreUserWord(TDictSection& section, std::string_view word) {
    if (word.size() > TDictionarySet::MaxUserWordLength) return false;
    // A damaged header with a negative count takes no words either.
    if (section.NodesUsed < 0 ||
        section.NodesUsed >= TDictionarySet::UserNodeLimit - static_cast<std::int32_t>(word.size()))
        return false;
    TUserDictionary(section).Insert(InCapitals(word));
    ++section.WordCount;
    section.WriteHeader();
    return true;
}

std::error_code LastError() { return {errno, std::generic_category()}; }

bool EndsInApostropheS(std::string_view word) {
    return word.size() >= 2 && word[word.size() - 2] == '\'' && UpperMap[static_cast<std::uint8_t>(word.back())] == 'S';
}

} // namespace

TDictionarySet::~TDictionarySet() { CloseDictionaries(); }

bool TDictionarySet::OpenMainDictionary(const std::string& fileName) {
    if (!sections_.empty() && sections_.front()->SectionKind == skMainFirst) return false;
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    auto image = std::make_shared<const std::vector<std::uint8_t>>(DictFile::ReadAll(fd));
    ::close(fd);

    auto first = std::make_unique<TDictSection>();
    first->Image = image;
    first->Open = true;
    first->FileName = fileName;
    const auto preambleEnd = std::find(image->begin(), image->end(), std::uint8_t{0x1A});
    if (preambleEnd == image->end() || !first->ReadHeader(preambleEnd + 1 - image->begin()) || first->IsMain == 0 ||
        first->NodeSlots < 0 || first->NodeSlots > MaxSectionNodes)
        return false;

    std::vector<std::unique_ptr<TDictSection>> further;
    TDictSection* section = first.get();
    for (;;) {
        section->NodeBase = section->HeaderPos + std::int64_t{NodeBaseOffset};
        section->UserId = -1;
        const std::int64_t next = section->NodeBase + std::int64_t{NodeSize} * (section->NodeSlots + 1);
        if (static_cast<std::int64_t>(image->size()) <= next + 20) break;
        auto more = std::make_unique<TDictSection>();
        more->SectionKind = skMainFurther;
        more->Image = image;
        more->FileName = fileName;
        more->Open = true;
        // A header with a slot count no section can have is not a section; the
        // dictionary ends before it (and a negative count would lead backwards).
        if (!more->ReadHeader(next) || more->NodeSlots < 0 || more->NodeSlots > MaxSectionNodes) break;
        section = more.get();
        further.push_back(std::move(more));
    }

    sections_.insert(sections_.begin(), std::move(first));
    for (auto& more : further) sections_.push_back(std::move(more));
    return true;
}

bool TDictionarySet::IsWord(std::string_view word) {
    // A word ending in 'S is found when it is stored or when the word without
    // those two characters is found, and so on down. The shortest stem is
    // tried first: user dictionaries and older word lists hold the stem
    // alone, and the answer does not depend on the order.
    std::string_view stem = word;
    while (EndsInApostropheS(stem)) stem.remove_suffix(2);
    if (stem.size() < 2) return true;
    const auto found = [this, word, &stem](bool user) {
        for (std::size_t length = stem.size(); length <= word.size(); length += 2)
            if (SectionsHold(word.substr(0, length), user)) return true;
        return false;
    };
    // The main dictionary, in memory, answers most words; the user
    // dictionaries are read from their files, so they are refreshed and
    // asked only for a word it does not hold.
    if (found(false)) return true;
    RefreshUserHeaders();
    return found(true);
}

bool TDictionarySet::HoldsExactly(std::string_view word) const {
    return SectionsHold(word, false) || SectionsHold(word, true);
}

bool TDictionarySet::SectionsHold(std::string_view word, bool user) const {
    return std::any_of(sections_.begin(), sections_.end(), [word, user](const auto& section) {
        return (section->SectionKind == skUser) == user && SectionHolds(*section, word);
    });
}

void TDictionarySet::RefreshUserHeaders() {
    if (userNodesCopied_) return;
    for (auto& section : sections_) {
        if (section->SectionKind != skUser) continue;
        const std::int32_t headerPos = section->HeaderPos;
        section->ReadHeader(headerPos);
    }
}

TDictionarySet::TUserNodeCopies::TUserNodeCopies(TDictionarySet& set) : set_(set) {
    set_.RefreshUserHeaders();
    for (auto& section : set_.sections_)
        if (section->SectionKind == skUser) section->CopyNodes();
    set_.userNodesCopied_ = true;
}

TDictionarySet::TUserNodeCopies::~TUserNodeCopies() {
    // Kept allocated for the next call.
    for (auto& section : set_.sections_) section->NodeCopy.clear();
    set_.userNodesCopied_ = false;
}

void TDictionarySet::CloseDictionaries() {
    // Each section closes what it owns as it goes; further main sections own
    // nothing.
    sections_.clear();
    sectionPhonemes_.clear();
}

TSectionPhonemes* TDictionarySet::SectionPhonemes(std::size_t pos) {
    const TDictSection* section = sections_[pos].get();
    if (section->SectionKind == skUser) return nullptr;
    auto known = std::find_if(sectionPhonemes_.begin(), sectionPhonemes_.end(),
                              [section](const auto& entry) { return entry.first == section; });
    if (known == sectionPhonemes_.end())
        known = sectionPhonemes_.emplace(sectionPhonemes_.end(), section, std::make_unique<TSectionPhonemes>(*section));
    return known->second->Usable() ? known->second.get() : nullptr;
}

TDictSection* TDictionarySet::FindUserSection(std::int16_t id) {
    for (auto& section : sections_)
        if (section->SectionKind == skUser && section->UserId == id) return section.get();
    return nullptr;
}

std::unique_ptr<TDictSection> TDictionarySet::MakeUserSection(int fd, const std::string& fileName) {
    auto section = std::make_unique<TDictSection>();
    section->SectionKind = skUser;
    section->Fd = fd;
    section->Open = true;
    section->FileName = fileName;
    if (!TUserDictionary::ReadExisting(*section)) return nullptr; // section closes the file
    return section;
}

std::int16_t TDictionarySet::AppendUserSection(int fd, const std::string& fileName) {
    auto section = MakeUserSection(fd, fileName);
    if (!section) return -1;
    section->UserId = NextUserId++;
    sections_.push_back(std::move(section));
    return sections_.back()->UserId;
}

std::int16_t TDictionarySet::OpenUserDictionary(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    return AppendUserSection(fd, fileName);
}

std::int16_t TDictionarySet::CreateUserDictionary(const std::string& fileName) {
    TDictSection scratch;
    scratch.SectionKind = skUser;
    scratch.Fd = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (scratch.Fd >= 0) {
        scratch.Open = true;
        // Emptying is for user dictionaries only: any other file the name
        // happens to point at is left as it is.
        if (DictFile::Size(scratch.Fd) != 0 && !TUserDictionary::ReadExisting(scratch)) return -1;
        if (::ftruncate(scratch.Fd, 0) != 0) return -1;
    } else {
        scratch.Fd = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (scratch.Fd < 0) return -1;
        scratch.Open = true;
    }
    if (!TUserDictionary::WriteNew(scratch)) return -1;
    scratch.Close();
    return OpenUserDictionary(fileName);
}

void TDictionarySet::ResetUserDictionary(std::int16_t id) {
    TDictSection* section = FindUserSection(id);
    if (!section) return;
    if (::ftruncate(section->Fd, 0) != 0) return;
    TUserDictionary::WriteNew(*section);
}

bool TDictionarySet::AddUserWord(std::int16_t id, std::string_view word) {
    if (id < 0) return false;
    RefreshUserHeaders();
    TDictSection* section = FindUserSection(id);
    if (!section) return false;
    StoreUserWord(*section, word);
    return true;
}

std::error_code TDictionarySet::ReplaceUserWords(std::int16_t id, const std::vector<std::string>& words) {
    RefreshUserHeaders();
    auto slot = std::find_if(sections_.begin(), sections_.end(), [id](const auto& section) {
        return section->SectionKind == skUser && section->UserId == id;
    });
    if (slot == sections_.end()) return std::make_error_code(std::errc::bad_file_descriptor);
    TDictSection& old = **slot;

    // The new dictionary takes shape in memory, with the same node
    // operations as the file would see, and reaches the disk in one piece.
    TDictSection fresh;
    fresh.SectionKind = skUser;
    fresh.Fd = ::memfd_create("tessaly-user-dictionary", MFD_CLOEXEC);
    if (fresh.Fd < 0) return LastError();
    fresh.Open = true;
    if (!TUserDictionary::WriteNew(fresh)) return LastError();
    std::vector<std::string> stored;
    TUserDictionary(old).ListOneLetterWords(stored);
    stored.erase(std::remove_if(stored.begin(), stored.end(),
                                [&fresh](const std::string& word) { return !StoreUserWord(fresh, word); }),
                 stored.end());
    for (const std::string& word : words)
        if (!word.empty() && StoreUserWord(fresh, word)) stored.push_back(word);
    // Node writes report no errors; a word missing now means one failed, and
    // such a dictionary must not replace the old one.
    if (!std::all_of(stored.begin(), stored.end(),
                     [&fresh](const std::string& word) { return SectionHolds(fresh, InCapitals(word)); }))
        return std::make_error_code(std::errc::io_error);

    const std::vector<std::uint8_t> bytes = DictFile::ReadAll(fresh.Fd);
    try {
        WriteFileSafely(old.FileName, [&bytes](TBlockWriter& writer) {
            writer.Write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        });
    } catch (const std::system_error& error) {
        return error.code();
    }
    // The old file is gone (or was overwritten where it has several names);
    // the section follows the name to the new one, under the same id.
    const int fd = ::open(old.FileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return LastError();
    auto section = MakeUserSection(fd, old.FileName);
    if (!section) return std::make_error_code(std::errc::io_error);
    section->UserId = id;
    *slot = std::move(section);
    return {};
}

const std::vector<std::string>& TDictionarySet::ListUserWords(std::int16_t id) {
    RefreshUserHeaders();
    ResultList.clear();
    for (auto& section : sections_)
        if (section->SectionKind == skUser && section->UserId == id) TUserDictionary(*section).ListWords(ResultList);
    // The order of a sorted list that ignores case; such a list drops
    // duplicates too.
    std::stable_sort(ResultList.begin(), ResultList.end(),
                     [](const std::string& a, const std::string& b) { return InCapitals(a) < InCapitals(b); });
    ResultList.erase(
        std::unique(ResultList.begin(), ResultList.end(),
                    [](const std::string& a, const std::string& b) { return InCapitals(a) == InCapitals(b); }),
        ResultList.end());
    return ResultList;
}
