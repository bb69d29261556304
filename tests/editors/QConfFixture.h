#pragma once
// The quick loop grid shown with rows of the first loop, and a user's ways of touching it: an
// editor opened on a cell, text set or keys pressed in it, Enter to commit.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <gtest/gtest.h>

#include "editors/ZpQConf.h"
#include "model/unWTGeneralUtils.h"

class QConfGrid : public ::testing::Test {
protected:
    TfrmQConf form;

    void TearDown() override { gProductMode = 0; }

    static RLoopDevice Row(int address, int subAddress, const char* type, int zone, const char* text, int key)
    {
        return {address, subAddress, QString::fromLatin1(type), QStringLiteral("Sensor"), zone, QString::fromLatin1(text), key};
    }
    // The window as the bridge opens it: the rows on the first loop of a panel "North".
    void Open(const std::vector<RLoopDevice>& rows, int loopCount = 1)
    {
        form.ClearGrids();
        form.SetPanel(QStringLiteral("North"), loopCount);
        for (const RLoopDevice& r : rows)
            form.AddLoopDevice(0, r.Address, r.SubAddress, r.Zone, r.DeviceTypeName, r.SubTypeName, r.LocationText,
                               r.SubDeviceKey);
        if (form.isVisible())
            form.FormShow();
        else
            form.show();
    }
    QTableWidget* Grid() { return form.ActiveGrid(); }
    QString Cell(int row, int column) { return Grid()->item(row, column)->text(); }
    QStringList Column(int column)
    {
        QStringList texts;
        for (int row = 0; row < Grid()->rowCount(); ++row)
            texts << Cell(row, column);
        return texts;
    }
    static void KeyPress(QWidget* target, int key, const QString& text = QString())
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &release);
    }
    // The cell made current and its editor opened, as a double click does.
    QLineEdit* Edit(int row, int column)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Grid()->setCurrentCell(row, column);
        Grid()->editItem(Grid()->item(row, column));
        auto* editor = Grid()->viewport()->findChild<QLineEdit*>();
        EXPECT_NE(editor, nullptr) << "no editor on row " << row << " column " << column;
        return editor;
    }
    static void Commit(QLineEdit* editor)
    {
        KeyPress(editor, Qt::Key_Return);
        // The grid commits an editor's text on Enter through a queued call.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void Type(int row, int column, const QString& text)
    {
        if (QLineEdit* editor = Edit(row, column)) {
            editor->setText(text);
            Commit(editor);
        }
    }
    // A range of one column selected, as a drag over it does.
    void Select(int top, int bottom, int column)
    {
        Grid()->clearSelection();
        Grid()->selectionModel()->setCurrentIndex(Grid()->model()->index(top, column), QItemSelectionModel::NoUpdate);
        Grid()->setRangeSelected(QTableWidgetSelectionRange(top, column, bottom, column), true);
    }
};
