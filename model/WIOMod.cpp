/*
 * Keeps panel modules in one table and their channels in a second one that it owns, so opening,
 * closing and appending act on both. An append writes the module record first, then 16 channels
 * carrying its key, and rolls both tables back if a write fails. Searches move the shared cursor
 * FRecNo and load FRecord, which is why walking a panel means a first search followed by next
 * searches from that cursor. The template lookups read only the constant catalogue and need no
 * open file.
 */
#include "model/WIOMod.h"

bool TIOModule::CreateFile(const QString& moduleFile, const QString& channelFile)
{
    // On failure here the channel file is not created and a channel table already held stays in
    // place.
    if (!CreateOwnFile(moduleFile))
        return false;
    FChannels = std::make_unique<TIOChannel>();
    return FChannels->CreateFile(channelFile);
}

bool TIOModule::OpenFile(const QString& moduleFile, const QString& channelFile)
{
    const bool own = OpenOwnFile(moduleFile);
    if (!FChannels)
        FChannels = std::make_unique<TIOChannel>();
    const bool channels = FChannels->OpenFile(channelFile);
    return own && channels;
}

void TIOModule::CloseFile()
{
    // The table object outlives the close, so a later OpenFile reuses it instead of making
    // another.
    if (FChannels)
        FChannels->CloseFile();
    CloseOwnFile();
}

bool TIOModule::AppendRecord(uint16_t NodeKey, const QString& Name, IOModuleAddress Address, IOModuleType ModuleType,
                             bool UnnamedChannels)
{
    // Without a channel table (its file failed) the module would be written without channels.
    if (!FChannels)
        return false;
    // A module is its record with its channels: when any of them cannot be written, what was
    // written goes again, so no module stays without its channels.
    const auto moduleMark = MarkAppend();
    // Both marks must be taken before the first write, since they define what a failed append
    // removes.
    const auto channelMark = FChannels->MarkAppend();
    if (AppendWholeModule(NodeKey, Name, Address, ModuleType, UnnamedChannels))
        return true;
    // A failure at channel 5, for example, leaves the module and channels 1 to 4 behind, so both
    // tables need rolling back.
    FChannels->TakeBackAppends(channelMark);
    TakeBackAppends(moduleMark);
    return false;
}

bool TIOModule::AppendWholeModule(uint16_t NodeKey, const QString& Name, IOModuleAddress Address,
                                  IOModuleType ModuleType, bool UnnamedChannels)
{
    BeginAppend();
    FRecord.NodeKey = NodeKey;
    FRecord.Name = Name;
    FRecord.Address = Address.Value;
    FRecord.ModuleType = ModuleType.Value;
    FRecord.Deleted = 0;
    if (!Post())
        return false;

    // Read only after the post succeeded, so channels are never linked to a module that was not
    // written.
    const uint16_t key = FRecord.RecNo;
    for (int n = 1; n <= TIOChannel::ChannelsPerModule; ++n) {
        QString text;
        int zone = 0;
        if (!UnnamedChannels) {
            text = QString::asprintf("New I/0 Channel  %.2d", n);
            // On module type 15 channel 7 starts in zone 7; other types start in zone 0, as do
            // unnamed channels of type 15.
            if (ModuleType.Value == 15)
                zone = n;
        }
        if (!FChannels->AppendRecord(key, text, zone, n))
            return false;
    }
    return true;
}

bool TIOModule::ScanNode(int start, uint16_t NodeKey)
{
    return ScanFrom(start, true, [NodeKey](const RIOModuleRec& r) { return r.NodeKey == NodeKey; });
}

bool TIOModule::FindFirstOfNode(uint16_t NodeKey)
{
    return ScanNode(0, NodeKey);
}

// Resumes one past the cursor, so moving the module cursor between calls changes what is found
// next.
bool TIOModule::FindNextOfNode(uint16_t NodeKey)
{
    return ScanNode(FRecNo + 1, NodeKey);
}

// The stored address is widened to int, so a negative argument or one above 65535 matches nothing
// rather than wrapping.
bool TIOModule::FindAddress(uint16_t NodeKey, int Address)
{
    return ScanFrom(0, true, [NodeKey, Address](const RIOModuleRec& r) {
        return r.NodeKey == NodeKey && int(r.Address) == Address;
    });
}

TPanelModules TIOModule::ModulesOfNode(uint16_t NodeKey)
{
    TPanelModules present;
    // The walk below moves the cursor, so its position is kept and restored for the caller.
    const int saved = FRecNo;
    for (bool found = FindFirstOfNode(NodeKey); found; found = FindNextOfNode(NodeKey)) {
        ++present.Count;
        present.Repeaters += FRecord.ModuleType == ModuleKind::Repeater;
        // Used has bits 0 to 32; a stored address above 32 is left out of it but still counts as a
        // module.
        if (FRecord.Address <= MaxModulesPerPanel)
            present.Used.set(FRecord.Address);
    }
    GotoRecordAt(saved, false);
    return present;
}

// The limit depends on the newcomer as well. With addresses 1 to 16 taken and no repeater present,
// an I/O module gets 17 from LowestFreeAddress, while a repeater gets 0.
int TPanelModules::HighestAddress(int moduleType) const
{
    return Repeaters > 0 || moduleType == ModuleKind::Repeater ? RepeaterPanelAddressLimit : MaxModulesPerPanel;
}

bool TPanelModules::IsFree(int address, int moduleType) const
{
    // The range checks must come first, because test throws for a position outside the bitset.
    return address >= 1 && address <= HighestAddress(moduleType) && !Used.test(size_t(address));
}

int TPanelModules::LowestFreeAddress(int moduleType) const
{
    for (int address = 1; address <= HighestAddress(moduleType); ++address)
        if (!Used.test(size_t(address)))
            return address;
    return 0;
}

bool TIOModule::FindRecNo(int RecNo)
{
    return ScanFrom(0, false, [RecNo](const RIOModuleRec& r) { return int(r.RecNo) == RecNo; });
}

int TIOModule::TemplateChannelKind(int ModuleType, int Number)
{
    if (Number < 1 || Number > TIOChannel::ChannelsPerModule)
        return IOChannelNone;
    // Callers are told the sounder board's channels 9 to 14 are no channel; ApplyTemplate still
    // makes them inputs from the entry's own kinds.
    if (ModuleType == ModuleKind::SounderBoard && Number >= 9 && Number <= 14)
        return IOChannelNone;
    // Channels count from 1 and the array from 0: channel 9 of type 5 reads Kind[8], which is 2,
    // an input.
    return IOTemplateOf(ModuleType).Kind[size_t(Number - 1)];
}

void TIOModule::TemplateChannelName(int ModuleType, int Number, QString& Text)
{
    Text.clear();
    if (Number >= 1 && Number <= TIOChannel::ChannelsPerModule) {
        const std::string_view name = IOTemplateOf(ModuleType).ChannelName[size_t(Number - 1)];
        Text = QString::fromLatin1(name.data(), qsizetype(name.size()));
    }
    if (ModuleType == ModuleKind::RelayBoard && Text.isEmpty())
        Text = QStringLiteral("Relay ") + QString::number(Number);
}

bool TIOModule::Upgrade23(const QString& moduleFile)
{
    // Fields are copied singly because the type field moves Deleted from offset 22 to 24; a block
    // copy would put the old flag into ModuleType.
    return UpgradeRecords<RIOModuleRec23, RIOModuleRec>(moduleFile, [](const RIOModuleRec23& o, RIOModuleRec& n, int) {
        n.RecNo = o.RecNo;
        n.NodeKey = o.NodeKey;
        n.Name = o.Name;
        n.Address = o.Address;
        n.ModuleType = 1;  // older projects knew only the plain I/O module
        n.Deleted = o.Deleted;
    });
}

bool TIOModule::UpgradeChannelFile(const QString& channelFile)
{
    // Replaces a channel table already held, so pointers to the former one become invalid.
    FChannels = std::make_unique<TIOChannel>();
    return FChannels->Upgrade88(channelFile);
}
