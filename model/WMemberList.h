#pragma once
// What the cause-and-effect tables share: fixed-size member lists with -1 in empty slots, the
// member keys that search them, the zone words of actions, and the table cursor that clears,
// searches and deletes entries. Each table adds only its layout and its own rules.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include <QString>

#include "model/RecordFile.h"
#include "model/WTable.h"

// The value of an empty slot: all bits set in an integer slot, -1.0 in a floating one.
template <typename T>
constexpr T EmptySlot()
{
    return T(-1);
}

#pragma pack(push, 1)
// A list of N slots stored as raw bytes, so it can sit unaligned inside a packed record. The last
// slot is one more than an entry may use: it stays empty and member searches do not look at it.
template <typename T, int N>
struct TMemberList {
    static_assert(std::is_arithmetic_v<T>, "a slot holds a number");
    static constexpr int SlotCount = N;
    static constexpr int UsableSlots = N - 1;

    unsigned char Raw[size_t(N) * sizeof(T)];

    // A slot outside the list reads as empty and cannot be written: indexes may come from files.
    T Get(int i) const
    {
        T v = EmptySlot<T>();
        if (i >= 0 && i < N)
            std::memcpy(&v, Raw + size_t(i) * sizeof(T), sizeof(T));
        return v;
    }
    bool Set(int i, T v)
    {
        if (i < 0 || i >= N)
            return false;
        std::memcpy(Raw + size_t(i) * sizeof(T), &v, sizeof(T));
        return true;
    }
    bool IsEmpty(int i) const { return Get(i) == EmptySlot<T>(); }

    void Clear()
    {
        if constexpr (std::is_integral_v<T>) {
            std::memset(Raw, 0xFF, sizeof Raw);
        } else {
            for (int i = 0; i < N; ++i)
                Set(i, EmptySlot<T>());
        }
    }

    // The first slot an entry may use (the last one excluded) that holds `number`, or -1. Wider
    // slots compare with the number sign-extended.
    int IndexOf(int64_t number) const
        requires std::is_integral_v<T> && std::is_signed_v<T>
    {
        for (int i = 0; i < UsableSlots; ++i)
            if (int64_t(Get(i)) == number)
                return i;
        return -1;
    }
    bool Holds(int64_t number) const
        requires std::is_integral_v<T> && std::is_signed_v<T>
    {
        return IndexOf(number) >= 0;
    }

    // Empties every slot, the last included, that holds `number`; gives how many were emptied.
    int RemoveAll(int64_t number)
        requires std::is_integral_v<T> && std::is_signed_v<T>
    {
        int removed = 0;
        for (int i = 0; i < N; ++i)
            if (int64_t(Get(i)) == number) {
                Set(i, EmptySlot<T>());
                ++removed;
            }
        return removed;
    }

    // Used slots over the whole list: integer slots holding 0 or more, floating slots above -1.0.
    int CountUsed() const
    {
        int used = 0;
        for (int i = 0; i < N; ++i) {
            if constexpr (std::is_integral_v<T>)
                used += Get(i) >= 0 ? 1 : 0;
            else
                used += Get(i) > -1.0 ? 1 : 0;
        }
        return used;
    }
};
#pragma pack(pop)

template <typename... Lists>
void ClearLists(Lists&... lists)
{
    (lists.Clear(), ...);
}

// Copies slot by slot into a list of another width or length: integers keep their low bits, a
// longer target is filled up with empty slots, a shorter one takes what fits.
template <typename S, int N, typename D, int M>
void CopySlots(const TMemberList<S, N>& from, TMemberList<D, M>& to)
{
    for (int i = 0; i < M; ++i)
        to.Set(i, i < N ? static_cast<D>(from.Get(i)) : EmptySlot<D>());
}

// Zone words of actions: node * 512 + zone, or the plain zone number, in 16 bits. The word is read
// unsigned so that zones of panel 64 (above 32767) survive; 0xFFFF is the empty slot. Every reader
// and writer of a zone word goes through these two.
int32_t ZoneWordToValue(uint16_t word);
uint16_t ZoneValueToWord(int32_t value);  // -1, and anything a word cannot hold, gives the empty word
// The panel and the zone of a zone value: node 0 is a zone of every panel.
constexpr int ZoneWordNode(int32_t value) { return (value >> 9) & 0xFF; }
constexpr int ZoneWordZone(int32_t value) { return value & 511; }

// An older layout's zone value (a double) as a whole zone value, truncated toward zero; a value
// that is not a number or does not fit gives -1.
int32_t TruncatedZoneValue(double v);

// A slot of a zone list of numbers (not zone words) holds the empty value or a zone value a zone
// word can carry; anything else (not a number, an infinity, a negative other than the empty -1,
// a value past the words) names no zone.
template <typename T>
bool IsZoneSlot(T v)
{
    if (v == EmptySlot<T>())
        return true;
    if constexpr (std::is_floating_point_v<T>)
        return std::isfinite(v) && v > -1.0 && v < 65535.0;
    else
        return v >= 0 && int64_t(v) < 65535;
}

#pragma pack(push, 1)
template <int N>
class TZoneWordList {
public:
    static constexpr int SlotCount = N;

    int32_t GetZone(int i) const { return ZoneWordToValue(Words.Get(i)); }
    bool SetZone(int i, int32_t value) { return Words.Set(i, ZoneValueToWord(value)); }
    void Clear() { Words.Clear(); }

private:
    TMemberList<uint16_t, N> Words;  // only through the two helpers above
};
#pragma pack(pop)

// Fills a zone-word list from an older layout's doubles; the rest of the list becomes empty.
template <int N, int M>
void ConvertZonesToWords(const TMemberList<double, N>& from, TZoneWordList<M>& to)
{
    for (int i = 0; i < M; ++i)
        to.SetZone(i, i < N ? TruncatedZoneValue(from.Get(i)) : -1);
}

// The zone lists of "1.16" projects held node.zone in one double: each value becomes its fractional
// part times 100, rounded to the zone number it stands for. A slot emptied by the user may stand
// before zones still held, so every slot is converted and only the empty ones stay as they are.
template <int N>
void ScaleZoneList(TMemberList<double, N>& zones)
{
    for (int i = 0; i < N; ++i) {
        const double v = zones.Get(i);
        if (v == -1.0)
            continue;
        zones.Set(i, std::isfinite(v) ? std::round((v - std::trunc(v)) * 100.0) : -1.0);
    }
}

// An older layout's five header words and deleted flag. Members reported absent by a panel were
// not kept by those layouts, so the count starts at 0.
template <typename Old, typename New>
void CopyEntryHeader(const Old& o, New& n)
{
    n.InputCount = o.InputCount;
    n.OutputCount = o.OutputCount;
    n.Operator = o.Operator;
    n.OutputType = o.OutputType;
    n.Flags = o.Flags;
    n.AbsentCount = 0;
    n.Deleted = o.Deleted;
}

// Rewrites a file whose records are still in the older layout `Rec`, letting `scale` change the
// zone lists of the live ones; deleted records are kept as they are.
template <typename Rec, typename Scale>
bool ScaleZonesInPlace(const QString& fileName, Scale scale)
{
    return UpgradeRecords<Rec, Rec>(fileName, [&scale](const Rec& o, Rec& n, int) {
        n = o;
        if (o.Deleted == 0)
            scale(n);
    });
}

// A member key ("E12", "I5", "p3", "y0", optionally ending in "N") taken apart for a search.
struct TMemberKey {
    char Kind = 0;       // the key's first character
    int32_t Number = -1;
    bool Valid = false;  // a letter and a number of 0 or more: a key without one matches nothing
};
TMemberKey ParseMemberQuery(const QString& key);

// The shared cursor of the five single-file cause-and-effect tables. `Table` gives:
//   static void SetDefaults(Rec&)                       the new-record values on a zero-filled record
//   static bool HoldsMember(const Rec&, char kind, int32_t number)
template <typename Rec, typename Table>
class TCETable : public TFileTable<Rec> {
public:
    bool CreateFile(const QString& fileName) { return this->CreateOwnFile(fileName); }
    bool OpenFile(const QString& fileName) { return this->OpenOwnFile(fileName); }
    void CloseFile() { this->CloseOwnFile(); }

    // Appends a cleared record as the one after the last and makes it current; `fill` gives its
    // data before its one write.
    template <typename Fill>
    bool AppendRecord(Fill fill)
    {
        this->BeginAppend();
        ClearRecord();
        fill(this->FRecord);
        return this->Post();
    }
    bool AppendRecord()
    {
        return AppendRecord([](Rec&) {});
    }

    // The table's defaults on a zero-filled record, keeping its number.
    void ClearRecord()
    {
        const auto recNo = this->FRecord.RecNo;
        std::memset(static_cast<void*>(&this->FRecord), 0, sizeof(Rec));
        Table::SetDefaults(this->FRecord);
        this->FRecord.RecNo = recNo;
    }

    bool GotoRecord(int n) { return this->GotoRecordAt(n, true); }

    bool HasMember(const QString& key) const
    {
        const TMemberKey k = ParseMemberQuery(key);
        return k.Valid && Table::HoldsMember(this->FRecord, k.Kind, k.Number);
    }
    bool FindFirstMember(const QString& key) { return FindMemberFrom(0, key); }
    bool FindNextMember(int from, const QString& key) { return FindMemberFrom(from + 1, key); }

    // Flags the current record deleted. When no live record is left the file is emptied, so the
    // next record appended is number 0 again. False, with the record live, when the flag could not
    // be written.
    bool Delete()
    {
        this->FRecord.Deleted = 1;
        if (!this->Post()) {
            this->FRecord.Deleted = 0;
            return false;
        }
        if (!this->First())
            EmptyFile();
        return true;
    }

protected:
    bool FindMemberFrom(int start, const QString& key)
    {
        const TMemberKey k = ParseMemberQuery(key);
        if (!k.Valid)
            return false;
        return this->ScanFrom(start, true, [&k](const Rec& r) { return Table::HoldsMember(r, k.Kind, k.Number); });
    }

private:
    void EmptyFile()
    {
        // Creating the file again truncates it and keeps it open for the next append.
        if (!this->FFile.Create(this->FFile.Path(), this->RecordSize))
            this->FWriteError = true;
        this->FRecNo = 0;
    }
};
