#pragma once
// The project-file commands: new, open (normal and quick) with its failures and repair, save,
// save as, close, the save question and the automatic save.
#include <QString>
#include <QStringList>

class IMainContext;

class TProjectFiles {
public:
    explicit TProjectFiles(IMainContext& context) : m_context(context) {}
    virtual ~TProjectFiles() = default;
    TProjectFiles(const TProjectFiles&) = delete;
    TProjectFiles& operator=(const TProjectFiles&) = delete;

    // Commands of the File menu.
    void mnuOpenClick();
    void mnuSaveAsClick();
    void mnuCloseClick();
    bool actSaveExecute();
    // True when the caller may go on: nothing to save, saved, or the user chose not to save.
    bool QuerySaveProject();
    // The automatic save's tick.
    void tmrSaveTimer();

    bool CreateProject(const QString& fileName, int Lite);
    virtual void OpenProject(const QString& fileName, bool quickLoad);
    void FinishOpen();
    // Writes the open project into its project file; true only when it was written.
    virtual bool SaveProject();
    virtual QString GetProjectFileName() const;
    void CloseProject();
    void ShowMemoryDataError();

    // Open failures and repair.
    void HandleOpenFailure(int code, const QString& path);
    bool ScanDeviceNumbering(const QString& unused);
    bool RepairAndPack(const QString& unused);

    // An operation that holds table cursors and may pump messages marks itself for its whole run,
    // so that the automatic save (which closes and reopens every table) waits for it.
    class TCursorOperation {
    public:
        explicit TCursorOperation(TProjectFiles& files) : m_files(files) { ++m_files.FCursorOperations; }
        ~TCursorOperation() { --m_files.FCursorOperations; }
        TCursorOperation(const TCursorOperation&) = delete;
        TCursorOperation& operator=(const TCursorOperation&) = delete;

    private:
        TProjectFiles& m_files;
    };
    bool CursorOperationRunning() const { return FCursorOperations > 0; }

    bool FProjectOpen = false;
    QString FProjectPath;
    bool FQuickLoad = false;
    int FRepairCount = 0;
    bool FRepairReopen = false;  // the open that follows a repair is running
    int FCursorOperations = 0;
    bool FSaveAfterOpen = false;  // the validation of the open changed what must be saved
    // The open found the files damaged and listed what it found: nothing goes over the previous
    // file without the user's word, and the automatic save leaves the project alone.
    bool FOpenedDamaged = false;

private:
    bool saveModified(bool overPrevious);
    void showDamageReport();
    void refuseFile(const QString& path, const QString& why);
    void endOpenFailure();
    bool saveAsTo(const QString& path);
    void resetProjectViews();

    IMainContext& m_context;
    QStringList m_damageReport;  // the open's findings, listed once the tree shows the project
    bool m_saveDeclined = false;  // the last save stopped because the user said No to it
};
