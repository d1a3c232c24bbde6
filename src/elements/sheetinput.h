#pragma once

#include <QtGlobal>

// The input the sheet window passes to the sheet, in the sheet's own terms, so
// that the sheet and its elements stay free of widget code. The window maps its
// toolkit's key codes onto TKey; keys without a meaning to the sheet arrive as
// TKey::Other, and characters arrive through KeyPress.

enum class TKey : quint16 {
    Other = 0,
    Enter,
    Escape,
    Tab,
    Space,
    Backspace,
    Delete,
    Insert,
    Left,
    Up,
    Right,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    F2,
};

using TShiftState = quint8;
enum TShiftStateBit : TShiftState {
    ssShift = 1,
    ssCtrl = 2,
    ssAlt = 4,
};

enum class TMouseButton : quint8 { Left, Right, Middle };

// Which press of a run of quick clicks this is: the second is a double click,
// the third a triple click; a fourth counts as a single click again.
enum class TClickKind : quint8 { Single, Double, Triple, Quadruple };
