// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <windows.h>

#include <oaidl.h>

#include <initializer_list>
#include <utility>
#include <vector>

// The test notes server's objects, laid out by hand as COM sees them: a pointer to a table of
// function pointers first. The tables are filled slot by slot from the slot numbers of the
// client's interfaces, apart from the program's declarations of them, so that a method the
// program declares in the wrong place calls the wrong function here.
namespace brindle::testserver {

using Slot = void (*)();

template <class TFunction>
Slot slot(TFunction function)
{
    return reinterpret_cast<Slot>(function);
}

enum class Kind
{
    ClassFactory,
    Evernote,
    TagCollection,
    Tag,
    NotebookCollection,
    Notebook,
    Enumerator,
    Plain
};

struct TObject
{
    const Slot* vtable;
    LONG references;
    Kind kind;
    // The tag or notebook's index, the enumerator's position, or the login state.
    int position;
};

// A table for an interface derived from IDispatch with `ownCount` methods of its own, numbered
// from 1; the ones not given answer E_NOTIMPL.
std::vector<Slot> dispatchVtable(int ownCount, std::initializer_list<std::pair<int, Slot>> ownMethods);
// The same for an interface derived from IUnknown alone.
std::vector<Slot> unknownVtable(int ownCount, std::initializer_list<std::pair<int, Slot>> ownMethods);

// A new object with one reference, as an IUnknown.
IUnknown* newObject(const std::vector<Slot>& vtable, Kind kind, int position = 0);

// Objects not yet freed, for the tests' leak check.
LONG liveObjects();

// Sets the thread's error information to `description` and returns `result`.
HRESULT failWith(HRESULT result, const wchar_t* description);

} // namespace brindle::testserver
