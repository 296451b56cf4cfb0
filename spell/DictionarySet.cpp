#include "spell/DictionarySet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "spell/DictFile.h"
#include "spell/UserDictionary.h"

namespace {

// Node sources for the lookup walk. A main section is read a cached block
// at a time, so that a scan along a sibling list looks the cache up once
// per 8 nodes instead of once per node.
class TBlockReader {
public:
    explicit TBlockReader(TDictSection& section) : Section(section) {}
    TDictNode operator()(int Index) {
        const int first = Index & ~(TNodeCache::NodesPerLine - 1);
        if (first != BlockFirst) {
            Block = Section.CachedBlock(first);
            BlockFirst = first;
        }
        return TDictSection::NodeOfBlock(Block, Index - first);
    }

private:
    TDictSection& Section;
    const std::uint8_t* Block = nullptr;
    int BlockFirst = -1;
};

class TFileReader {
public:
    explicit TFileReader(TDictSection& section) : Section(section) {}
    TDictNode operator()(int Index) { return Section.ReadNode(Index); }

private:
    TDictSection& Section;
};

// Whether the section holds Word. Each step either moves to the next node
// of a list or to the next letter, and node indices stay within the
// section, so a damaged file cannot make this loop run away.
template <typename TReader>
bool SectionHolds(TReader Read, int Limit, std::string_view Word) {
    const std::size_t last = Word.size() - 1;
    std::size_t k = 0;
    std::uint8_t code = LetterCodeMap[static_cast<std::uint8_t>(Word[0])];
    for (int i = 1; i >= 1 && i <= Limit; ++i) {
        const TDictNode node = Read(i);
        if (node.Letter() == code) {
            if (k == last) {
                if (node.IsWordEnd()) return true;
            } else if (node.Child != 0) {
                ++k;
                code = LetterCodeMap[static_cast<std::uint8_t>(Word[k])];
                i = node.Child - 1;
                continue;
            }
        }
        if (node.IsLast()) return false;
    }
    return false;
}

bool SectionHolds(TDictSection& Section, std::string_view Word) {
    if (Section.NodeCache) return SectionHolds(TBlockReader(Section), Section.NodeLimit(), Word);
    return SectionHolds(TFileReader(Section), Section.NodeLimit(), Word);
}

bool EndsInApostropheS(std::string_view Word) {
    return Word.size() >= 2 && Word[Word.size() - 2] == '\'' && UpperMap[static_cast<std::uint8_t>(Word.back())] == 'S';
}

} // namespace

TDictionarySet::~TDictionarySet() { CloseDictionaries(); }

bool TDictionarySet::OpenMainDictionary(const std::string& FileName) {
    if (!Sections.empty() && Sections.front()->SectionKind == skMainFirst) return false;
    const int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;

    auto first = std::make_unique<TDictSection>();
    first->Fd = fd;
    first->Open = true;
    first->FileName = FileName;
    const std::int64_t headerPos = DictFile::PreambleEnd(fd);
    if (headerPos < 0 || !first->ReadHeader(headerPos) || first->IsMain == 0 || first->NodeSlots < 0 ||
        first->NodeSlots > MaxSectionNodes)
        return false; // first closes the file

    const std::int64_t size = DictFile::Size(fd);
    if (size > 0) {
        // The file is read-only for us; a mapping turns cache misses into
        // copies instead of system calls. Without one, misses use pread.
        void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            first->MapData = static_cast<const std::uint8_t*>(map);
            first->MapSize = static_cast<std::size_t>(size);
        }
    }

    std::vector<std::unique_ptr<TDictSection>> further;
    TDictSection* section = first.get();
    for (;;) {
        section->NodeBase = section->HeaderPos + std::int64_t{NodeBaseOffset};
        section->UserId = -1;
        section->NodeCache = std::make_unique<TNodeCache>();
        const std::int64_t next = section->NodeBase + std::int64_t{NodeSize} * (section->NodeSlots + 1);
        if (size <= next + 20) break;
        auto more = std::make_unique<TDictSection>();
        more->SectionKind = skMainFurther;
        more->Fd = fd;
        more->MapData = first->MapData;
        more->MapSize = first->MapSize;
        more->FileName = FileName;
        more->Open = true;
        // A header with a slot count no section can have is not a section; the
        // dictionary ends before it (and a negative count would lead backwards).
        if (!more->ReadHeader(next) || more->NodeSlots < 0 || more->NodeSlots > MaxSectionNodes) break;
        section = more.get();
        further.push_back(std::move(more));
    }

    Sections.insert(Sections.begin(), std::move(first));
    for (auto& more : further) Sections.push_back(std::move(more));
    return true;
}

bool TDictionarySet::IsWord(std::string_view Word) {
    RefreshUserHeaders();
    // A word ending in 'S is found when it is stored or when the word without
    // those two characters is found, and so on down. The shortest stem is
    // tried first: dictionaries store the stem, not its 's forms, and the
    // answer does not depend on the order.
    std::string_view stem = Word;
    while (EndsInApostropheS(stem)) stem.remove_suffix(2);
    if (stem.size() < 2) return true;
    for (std::size_t length = stem.size(); length <= Word.size(); length += 2) {
        for (auto& section : Sections)
            if (SectionHolds(*section, Word.substr(0, length))) return true;
    }
    return false;
}

void TDictionarySet::RefreshUserHeaders() {
    for (auto& section : Sections) {
        if (section->SectionKind != skUser) continue;
        const std::int32_t headerPos = section->HeaderPos;
        section->ReadHeader(headerPos);
    }
}

void TDictionarySet::CloseDictionaries() {
    // Each section closes what it owns as it goes; further main sections own
    // nothing.
    Sections.clear();
}

TDictSection* TDictionarySet::FindUserSection(std::int16_t Id) {
    for (auto& section : Sections)
        if (section->SectionKind == skUser && section->UserId == Id) return section.get();
    return nullptr;
}

std::int16_t TDictionarySet::AppendUserSection(int Fd, const std::string& FileName) {
    auto section = std::make_unique<TDictSection>();
    section->SectionKind = skUser;
    section->Fd = Fd;
    section->Open = true;
    section->FileName = FileName;
    if (!TUserDictionary::ReadExisting(*section)) return -1; // section closes the file
    section->UserId = NextUserId++;
    Sections.push_back(std::move(section));
    return Sections.back()->UserId;
}

std::int16_t TDictionarySet::OpenUserDictionary(const std::string& FileName) {
    const int fd = ::open(FileName.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return -1;
    return AppendUserSection(fd, FileName);
}

std::int16_t TDictionarySet::CreateUserDictionary(const std::string& FileName) {
    TDictSection scratch;
    scratch.SectionKind = skUser;
    scratch.Fd = ::open(FileName.c_str(), O_RDWR | O_CLOEXEC);
    if (scratch.Fd >= 0) {
        scratch.Open = true;
        // Emptying is for user dictionaries only: any other file the name
        // happens to point at is left as it is.
        if (DictFile::Size(scratch.Fd) != 0 && !TUserDictionary::ReadExisting(scratch)) return -1;
        if (::ftruncate(scratch.Fd, 0) != 0) return -1;
    } else {
        scratch.Fd = ::open(FileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (scratch.Fd < 0) return -1;
        scratch.Open = true;
    }
    if (!TUserDictionary::WriteNew(scratch)) return -1;
    scratch.Close();
    return OpenUserDictionary(FileName);
}

void TDictionarySet::ResetUserDictionary(std::int16_t Id) {
    TDictSection* section = FindUserSection(Id);
    if (!section) return;
    if (::ftruncate(section->Fd, 0) != 0) return;
    TUserDictionary::WriteNew(*section);
}

bool TDictionarySet::AddUserWord(std::int16_t Id, std::string_view Word) {
    if (Id < 0) return false;
    RefreshUserHeaders();
    TDictSection* section = FindUserSection(Id);
    if (!section) return false;
    if (Word.size() > MaxUserWordLength) return true;
    // A damaged header with a negative count takes no words either.
    if (section->NodesUsed < 0 || section->NodesUsed >= UserNodeLimit - static_cast<std::int32_t>(Word.size()))
        return true;
    std::string capitals(Word);
    for (char& c : capitals) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
    TUserDictionary(*section).Insert(capitals);
    ++section->WordCount;
    section->WriteHeader();
    return true;
}

const std::vector<std::string>& TDictionarySet::ListUserWords(std::int16_t Id) {
    RefreshUserHeaders();
    ResultList.clear();
    for (auto& section : Sections)
        if (section->SectionKind == skUser && section->UserId == Id) TUserDictionary(*section).ListWords(ResultList);
    // The order of a sorted list that ignores case; such a list drops
    // duplicates too.
    const auto key = [](const std::string& Word) {
        std::string folded(Word);
        for (char& c : folded) c = static_cast<char>(UpperMap[static_cast<std::uint8_t>(c)]);
        return folded;
    };
    std::stable_sort(ResultList.begin(), ResultList.end(),
                     [&](const std::string& A, const std::string& B) { return key(A) < key(B); });
    ResultList.erase(std::unique(ResultList.begin(), ResultList.end(),
                                 [&](const std::string& A, const std::string& B) { return key(A) == key(B); }),
                     ResultList.end());
    return ResultList;
}
