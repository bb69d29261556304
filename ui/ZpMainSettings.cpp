/*
 * Loads the program's settings from the registry, writes them back, and applies them to the splash
 * window and the Options dialog. ReadSettings fills the member fields and returns the window
 * layout, WriteSettings stores both, and mnuOptionsClick changes the fields only after OK, without
 * writing the registry itself. A .jpg splash path lives in FSplashPath2 and any other in
 * FSplashPath, a split that SetupSplash and the dialog both follow. A new memory size waits in
 * FNextMemSize, where a negative value means none is pending.
 */
#include "ui/ZpMainSettings.h"

#include <iterator>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>

#include "model/unWTGeneralUtils.h"
#include "platform/Dialogs.h"
#include "platform/Picture.h"
#include "platform/Registry.h"
#include "ui/ZpMainContext.h"
#include "ui/ZpOption.h"
#include "ui/ZpSplash.h"

namespace {
int inRangeOrZero(int value, int highest)
{
    // `highest` is itself allowed: with 7, a stored 7 is kept while 8 or -1 becomes 0.
    return value >= 0 && value <= highest ? value : 0;
}
}  // namespace

QString SettingsKeyPath()
{
    return QStringLiteral("Software\\Dorvant\\Zaphor\\Settings");
}

QString RecentKeyPath()
{
    return QStringLiteral("Software\\Dorvant\\Zaphor\\Recent");
}

QString RecentDataKeyPath()
{
    return QStringLiteral("Software\\Dorvant\\Zaphor\\RecentData");
}

int AutoSaveIntervalMs(bool autoSave, int intervalIndex)
{
    static constexpr int kIntervals[] = {120000, 300000, 600000, 1800000, 3600000};
    // Index 0 gives two minutes, 2 gives ten and 4 gives an hour. Switched off and an index
    // outside the table both give 0.
    if (!autoSave || intervalIndex < 0 || intervalIndex >= int(std::size(kIntervals)))
        return 0;
    return kIntervals[intervalIndex];
}

TWindowLayout TMainSettings::ReadSettings(const TWindowLayout& current)
{
    // Starts from the caller's layout, so whatever is not read below, or all of it when the key
    // cannot be opened, keeps the present window.
    TWindowLayout layout = current;
    TRegistry reg;
    if (!reg.OpenKey(SettingsKeyPath(), true))
        return layout;
    gCapacityMode = reg.ReadInteger(QStringLiteral("MemSize"), 1);
    FCommPort = inRangeOrZero(reg.ReadInteger(QStringLiteral("CommPort"), 0), 7);

    layout.Maximized = reg.ReadInteger(QStringLiteral("WindowState"), 0) == 1;
    if (!layout.Maximized) {
        const QRect& g = current.Geometry;
        const int top = reg.ReadInteger(QStringLiteral("frmTop"), g.y());
        const int left = reg.ReadInteger(QStringLiteral("frmLeft"), g.x());
        const int width = reg.ReadInteger(QStringLiteral("frmWidth"), g.width());
        const int height = reg.ReadInteger(QStringLiteral("frmHeight"), g.height());
        // Each number is judged alone: a negative left or top, or a width or height of 0 or less,
        // falls back to the current one. A stored left of -200 with a top of 50 gives the current
        // x and 50.
        layout.Geometry = QRect(left >= 0 ? left : g.x(), top >= 0 ? top : g.y(), width > 0 ? width : g.width(),
                                height > 0 ? height : g.height());
    }

    layout.ShowGridlines = reg.ReadBool(QStringLiteral("ShowGridlines"), true);
    layout.ShowToolBar = reg.ReadBool(QStringLiteral("ShowToolBar"), true);
    layout.ShowStatusBar = reg.ReadBool(QStringLiteral("ShowStatusBar"), true);
    layout.ShowNavigator = reg.ReadBool(QStringLiteral("ShowNavigator"), true);
    FDefFolder = reg.ReadString(QStringLiteral("DefFolder"));
    FSplashPath = reg.ReadString(QStringLiteral("SplashPath"));

    bool ok1 = false;
    bool ok2 = false;
    FSplashShow = reg.ReadBool(QStringLiteral("SplashShow"), true, &ok1);
    FSplashShowCustom = reg.ReadBool(QStringLiteral("SplashShowCustom"), false, &ok2);
    // The two flags stand or fall together. If either read fails, the path read above is dropped
    // too and the built-in splash is shown.
    if (!ok1 || !ok2) {
        FSplashPath.clear();
        FSplashShow = true;
        FSplashShowCustom = false;
    }
    // Read after the reset above, so it keeps its stored value there; SetupSplash ignores it while
    // FSplashShowCustom is false.
    FSplashPath2 = reg.ReadString(QStringLiteral("SplashPath2"));
    FModemPort = inRangeOrZero(reg.ReadInteger(QStringLiteral("ModemPort"), 0), 9);

    FFastCE = reg.ReadBool(QStringLiteral("FastCE"), true, &ok1);
    FShortDevName = reg.ReadBool(QStringLiteral("ShortDevName"), true, &ok2);
    if (!ok1 || !ok2)
        FFastCE = FShortDevName = true;

    FAutoSave = reg.ReadBool(QStringLiteral("AutoSave"), false, &ok1);
    FAutoSaveInterval = reg.ReadInteger(QStringLiteral("AutoSaveInterval"), 0, &ok2);
    // The interval is an index, not a time, and its range is not checked here; AutoSaveIntervalMs
    // gives 0 for one outside its table.
    if (!ok1 || !ok2) {
        FAutoSave = false;
        FAutoSaveInterval = 0;
    }

    FAutoConn = reg.ReadBool(QStringLiteral("AutoConn"), true);
    FAutoCompl = reg.ReadBool(QStringLiteral("AutoCompl"), true);
    FNotesBar = reg.ReadBool(QStringLiteral("NotesBar"), false);
    FTaskPaneVis = reg.ReadBool(QStringLiteral("TaskPaneVis"), true);
    FTaskSnap = reg.ReadBool(QStringLiteral("TaskSnap"), false);
    FBoldFonts = reg.ReadBool(QStringLiteral("BoldFonts"), false);
    FWhatsNew = reg.ReadBool(QStringLiteral("WhatsNew"), true);
    return layout;
}

void TMainSettings::WriteSettings(const TWindowLayout& layout) const
{
    TRegistry reg;
    // The value names below have to match those in ReadSettings, or a setting silently returns to
    // its default when next read.
    if (!reg.OpenKey(SettingsKeyPath(), true))
        return;
    reg.WriteInteger(QStringLiteral("CommPort"), FCommPort);
    // The position is left alone for a maximized window, so the last normal one stays stored for a
    // later start.
    if (layout.Maximized) {
        reg.WriteInteger(QStringLiteral("WindowState"), 1);
    } else {
        reg.WriteInteger(QStringLiteral("WindowState"), 0);
        reg.WriteInteger(QStringLiteral("frmTop"), layout.Geometry.y());
        reg.WriteInteger(QStringLiteral("frmLeft"), layout.Geometry.x());
        reg.WriteInteger(QStringLiteral("frmWidth"), layout.Geometry.width());
        reg.WriteInteger(QStringLiteral("frmHeight"), layout.Geometry.height());
    }
    reg.WriteBool(QStringLiteral("ShowGridlines"), layout.ShowGridlines);
    reg.WriteBool(QStringLiteral("ShowToolBar"), layout.ShowToolBar);
    reg.WriteBool(QStringLiteral("ShowStatusBar"), layout.ShowStatusBar);
    reg.WriteBool(QStringLiteral("ShowNavigator"), layout.ShowNavigator);
    reg.WriteString(QStringLiteral("DefFolder"), FDefFolder);
    reg.WriteString(QStringLiteral("SplashPath"), FSplashPath);
    reg.WriteBool(QStringLiteral("SplashShow"), FSplashShow);
    reg.WriteBool(QStringLiteral("SplashShowCustom"), FSplashShowCustom);
    reg.WriteString(QStringLiteral("SplashPath2"), FSplashPath2);
    reg.WriteInteger(QStringLiteral("DefProtocol"), 0);
    reg.WriteInteger(QStringLiteral("ModemPort"), FModemPort);
    reg.WriteBool(QStringLiteral("FastCE"), FFastCE);
    // A size chosen in Options goes to the registry while gCapacityMode stays as it is for this
    // run.
    reg.WriteInteger(QStringLiteral("MemSize"), FNextMemSize >= 0 ? FNextMemSize : gCapacityMode);
    reg.WriteBool(QStringLiteral("ShortDevName"), FShortDevName);
    reg.WriteBool(QStringLiteral("AutoSave"), FAutoSave);
    reg.WriteInteger(QStringLiteral("AutoSaveInterval"), FAutoSaveInterval);
    reg.WriteBool(QStringLiteral("AutoConn"), FAutoConn);
    reg.WriteBool(QStringLiteral("AutoCompl"), FAutoCompl);
    reg.WriteBool(QStringLiteral("NotesBar"), FNotesBar);
    reg.WriteBool(QStringLiteral("TaskPaneVis"), FTaskPaneVis);
    reg.WriteBool(QStringLiteral("TaskSnap"), FTaskSnap);
    reg.WriteBool(QStringLiteral("BoldFonts"), FBoldFonts);
    reg.WriteBool(QStringLiteral("WhatsNew"), FWhatsNew);
}

void TMainSettings::SetupSplash()
{
    if (!FSplashShow || !frmSplash)
        return;
    if (FSplashShowCustom && (!FSplashPath.isEmpty() || !FSplashPath2.isEmpty())) {
        // FSplashPath2 decides alone: if it ends in .jpg it is the file to load, otherwise
        // FSplashPath is.
        const bool jpeg = LowerFileExt(FSplashPath2) == u".jpg";
        if (FileExistsEx(FSplashPath) || FileExistsEx(FSplashPath2)) {
            // A picture that cannot be read leaves the built-in one.
            QImage picture = frmSplash->Picture();
            if (jpeg) {
                LoadPictureFile(FSplashPath2, picture);
            } else {
                // Loaded into an image of its own so that a failed read cannot disturb the picture
                // already taken.
                QImage bitmap;
                if (LoadBitmapFile(FSplashPath, bitmap))
                    picture = bitmap;
            }
            frmSplash->SetCustomPicture(picture);
        } else {
            // Name the file that was to be shown and forget it, so the message comes only once.
            QString& missing = jpeg ? FSplashPath2 : FSplashPath;
            m_context.Message(missing + QStringLiteral(" - ")
                                  + QStringLiteral("The file Could not be found. It may have been moved or renamed. "
                                                   "Please specify a valid file name."),
                              TMsgDlgType::mtError, mbOK);
            // `missing` refers to the member itself, so a later WriteSettings stores the empty
            // path.
            missing.clear();
        }
    }
    frmSplash->show();
    // show leaves the painting to the event loop; repaint draws the window at once.
    frmSplash->repaint();
}

void TMainSettings::mnuOptionsClick()
{
    if (!frmOptions)
        return;
    TfrmOptions& f = *frmOptions;
    f.txtProjectFolder->setText(FDefFolder);
    TfrmOptions::SetItemIndex(f.radPort, FCommPort);
    TfrmOptions::SetItemIndex(f.radModem, FModemPort);
    f.chkShowsplash->setChecked(FSplashShow);
    f.chkUseCustom->setChecked(FSplashShowCustom);
    f.txtFindSplash->setText(FSplashPath2.isEmpty() ? FSplashPath : FSplashPath2);
    f.chkFastCE->setChecked(FFastCE);
    // A size still waiting for the next start is shown in preference to the one in use; otherwise
    // pressing OK would cancel it, since a slider equal to gCapacityMode sets FNextMemSize to -1.
    f.SliderMem->setValue(FNextMemSize >= 0 ? FNextMemSize : gCapacityMode);
    f.chkAuto->setChecked(FAutoSave);
    f.chkautodetect->setChecked(FAutoConn);
    f.chkautoComp->setChecked(FAutoCompl);
    {
        // Filling the box must not run handlers of its change signal as though the user had picked
        // an interval.
        const QSignalBlocker quiet(f.cmbInterval);
        f.cmbInterval->setCurrentIndex(FAutoSaveInterval);
    }
    f.cmbInterval->setEnabled(FAutoSave);
    if (m_context.ShowForm(&f) != mrOk)
        return;

    const QString splash = f.txtFindSplash->text();
    // With the custom box cleared the path is still kept, ready for when it is ticked again. A
    // ticked box with no path counts as not ticked.
    if (!f.chkUseCustom->isChecked() || !splash.isEmpty()) {
        FSplashShowCustom = f.chkUseCustom->isChecked();
        const bool jpeg = LowerFileExt(splash) == u".jpg";
        // The extension picks the field and the other is emptied: logo.jpg fills FSplashPath2,
        // logo.bmp fills FSplashPath.
        FSplashPath = jpeg ? QString() : splash;
        FSplashPath2 = jpeg ? splash : QString();
    } else {
        FSplashShowCustom = false;
        FSplashPath.clear();
    }
    FDefFolder = f.txtProjectFolder->text();
    FCommPort = TfrmOptions::ItemIndex(f.radPort);
    FModemPort = TfrmOptions::ItemIndex(f.radModem);
    FSplashShow = f.chkShowsplash->isChecked();
    FFastCE = f.chkFastCE->isChecked();
    // The sub-device table in use keeps its size under the open data: the new size is stored for
    // the next start, as the dialog's notice tells the user.
    FNextMemSize = f.SliderMem->value() != gCapacityMode ? f.SliderMem->value() : -1;
    FAutoSave = f.chkAuto->isChecked();
    FAutoConn = f.chkautodetect->isChecked();
    FAutoCompl = f.chkautoComp->isChecked();
    FAutoSaveInterval = f.cmbInterval->currentIndex();
    // Comes last because the interval is taken from the settings just changed.
    m_context.ApplyAutoSaveInterval();
}
