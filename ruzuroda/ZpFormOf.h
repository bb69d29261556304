#pragma once
// The configuration commands' way to their global single-instance forms.
#include "ui/ZpMainContext.h"

namespace {
// The single instances; a run that has not made one yet (a test) gets it here.
template <typename Form>
Form& formOf(Form*& global, IMainContext& context)
{
    if (!global)
        global = new Form(context.DialogParent());
    return *global;
}
}  // namespace
