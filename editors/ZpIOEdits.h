#pragma once
// The edit dispatcher's cases for an I/O module ('H'), a panel's local I/O folder ('o'), the site
// ('A'), a panel's modem ('q') and its dialer ('v'): each fills its editor from the current
// records, shows it and writes the values back after OK. Also the add-module operation's mimic
// page for a new 16-zone mimic.
#include <array>

#include <QString>
#include <QStringList>

class IMainContext;
class TNavNode;
class TNetwork;
class TWhereUsed;
struct TMimicSetup;

// 'H': module `key` ("H" + record number); `treeNode` is the node whose children include the
// module's node (none: the tree is only re-sorted).
void EditIOModuleRecord(IMainContext& context, const QString& key, TNavNode* treeNode);
// 'o': the current panel's local I/O points.
void EditLocalIORecord(IMainContext& context);
// 'A': the project's site name and dial-in time-out.
void EditSiteRecord(IMainContext& context);
// 'q': the current panel's modem number.
void EditModemRecord(IMainContext& context);
// 'v': the current panel's dialer.
void EditDialerRecord(IMainContext& context);

// The add-module operation's mimic page: the new 16-zone mimic is paired with one of the panel's
// 8-zone mimics, stored however the page closes.
void ShowMimicModuleSetup(IMainContext& context, const TMimicSetup& setup);

// The entries that use the I/O channel of that record number, one line each in the form
// "Channel 03 - Action - Lobby": actions, disablements, test modes, groups, areas and sensor mode
// changes, in that order.
QStringList ChannelUseLines(TNetwork& net, TWhereUsed& whereUsed, int channelRecNo, int channelNumber);
