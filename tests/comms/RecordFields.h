#pragma once
// The fields of the project's records by name, offset and width, so that two records can be
// compared byte for byte and every byte that differs named by its field. A table that leaves a
// byte out or counts one twice shows in Tiling, so a field added to a record without its row is
// noticed rather than skipped.
#include <cstddef>
#include <vector>

#include <QString>
#include <QStringList>

#include "model/WAction.h"
#include "model/WDevice.h"
#include "model/WDisable.h"
#include "model/WGroup.h"
#include "model/WIOChan.h"
#include "model/WIOMod.h"
#include "model/WLocalIO.h"
#include "model/WLoop.h"
#include "model/WModeCh.h"
#include "model/WNetNodeRec.h"
#include "model/WSubDev.h"
#include "model/WTest.h"

struct TField {
    const char* Name;
    size_t Offset;
    size_t Size;
    size_t Element;  // the width of one element of an array; Size for any other field
    bool Key;        // a record number, which differs between projects: compared by what it names
    bool Text;       // a text, compared as the text it holds: the bytes past its length are no part of it
    QString (*Show)(const char* bytes);  // the value of one element
};

template <class Rec>
const std::vector<TField>& FieldsOf();
template <> const std::vector<TField>& FieldsOf<RNodeRec>();
template <> const std::vector<TField>& FieldsOf<RLocalIORec>();
template <> const std::vector<TField>& FieldsOf<RSubDeviceRec>();
template <> const std::vector<TField>& FieldsOf<RDeviceRec>();
template <> const std::vector<TField>& FieldsOf<RLoopRec>();
template <> const std::vector<TField>& FieldsOf<RIOModuleRec>();
template <> const std::vector<TField>& FieldsOf<RIOChannelRec>();
template <> const std::vector<TField>& FieldsOf<RActionRec>();
template <> const std::vector<TField>& FieldsOf<RDisableRec>();
template <> const std::vector<TField>& FieldsOf<RTestRec>();
template <> const std::vector<TField>& FieldsOf<RGroupRec>();
template <> const std::vector<TField>& FieldsOf<RModeHeaderRec>();
template <> const std::vector<TField>& FieldsOf<RModeEntryRec>();

// The field of that name, or the one holding the byte at `offset`; nullptr when there is none.
const TField* FieldNamed(const std::vector<TField>& fields, const QString& name);
const TField* FieldAt(const std::vector<TField>& fields, size_t offset);
// One line for each gap or overlap: empty when the fields cover each byte of a record of `size`
// exactly once.
QStringList Tiling(const std::vector<TField>& fields, size_t size);
