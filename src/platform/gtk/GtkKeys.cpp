/*
 * Turns GDK key values and modifier masks into the program's virtual-key codes and shift flags.
 * VirtualKeyOf tries letters and digits first, then a fixed table of named keys and punctuation.
 * If neither matches, it asks what the same physical key gives in the first layout group with no
 * modifiers, and tries both tables again on that value. ShiftStateOf maps modifier and
 * mouse-button bits one to one.
 */
#include "platform/gtk/GtkKeys.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

namespace platform::gtk {

namespace {

// The key value itself is returned, so in these ranges the GDK value must equal the virtual-key
// code, which is the upper-case ASCII letter or the digit. Upper-casing first makes 'a' and 'A'
// both give 'A'.
TVirtualKey LatinKey(unsigned keyval) {
  const unsigned upper = gdk_keyval_to_upper(keyval);
  if (upper >= GDK_KEY_A && upper <= GDK_KEY_Z) return TVirtualKey(upper);
  // Shifted digit symbols such as '!' are outside this range; FixedKey maps them. A result of 0
  // tells the caller to try the next table.
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return TVirtualKey(keyval);
  return 0;
}

// Function keys and keypad digits map by offset, which needs both ranges to be consecutive: F5
// gives GDK_KEY_F5 - GDK_KEY_F1 = 4, and VK_F1 + 4 is VK_F5.
TVirtualKey FixedKey(unsigned keyval) {
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return TVirtualKey(VK_F1 + (keyval - GDK_KEY_F1));
  if (keyval >= GDK_KEY_KP_0 && keyval <= GDK_KEY_KP_9)
    return TVirtualKey(VK_NUMPAD0 + (keyval - GDK_KEY_KP_0));
  // Keypad variants map to the same codes as the main keys, so keypad arrows behave like arrows.
  // Both symbols on a punctuation key share one code, so Shift+';' still reports VK_OEM_1.
  switch (keyval) {
    case GDK_KEY_BackSpace:
      return VK_BACK;
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
    case GDK_KEY_KP_Tab:
      return VK_TAB;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
      return VK_RETURN;
    case GDK_KEY_Shift_L:
    case GDK_KEY_Shift_R:
      return VK_SHIFT;
    case GDK_KEY_Control_L:
    case GDK_KEY_Control_R:
      return VK_CONTROL;
    case GDK_KEY_Alt_L:
    case GDK_KEY_Alt_R:
    // AltGr is reported as VK_MENU, the same as either Alt key.
    case GDK_KEY_ISO_Level3_Shift:
      return VK_MENU;
    case GDK_KEY_Pause:
      return VK_PAUSE;
    case GDK_KEY_Caps_Lock:
      return VK_CAPITAL;
    case GDK_KEY_Escape:
      return VK_ESCAPE;
    case GDK_KEY_space:
    case GDK_KEY_KP_Space:
      return VK_SPACE;
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
      return VK_PRIOR;
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
      return VK_NEXT;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return VK_END;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return VK_HOME;
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
      return VK_LEFT;
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return VK_UP;
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
      return VK_RIGHT;
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return VK_DOWN;
    case GDK_KEY_Print:
      return VK_SNAPSHOT;
    case GDK_KEY_Insert:
    case GDK_KEY_KP_Insert:
      return VK_INSERT;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return VK_DELETE;
    case GDK_KEY_Super_L:
      return VK_LWIN;
    case GDK_KEY_Super_R:
      return VK_RWIN;
    case GDK_KEY_Menu:
      return VK_APPS;
    case GDK_KEY_KP_Multiply:
      return VK_MULTIPLY;
    case GDK_KEY_KP_Add:
      return VK_ADD;
    case GDK_KEY_KP_Separator:
      return VK_SEPARATOR;
    case GDK_KEY_KP_Subtract:
      return VK_SUBTRACT;
    case GDK_KEY_KP_Decimal:
      return VK_DECIMAL;
    case GDK_KEY_KP_Divide:
      return VK_DIVIDE;
    case GDK_KEY_Num_Lock:
      return VK_NUMLOCK;
    case GDK_KEY_Scroll_Lock:
      return VK_SCROLL;
    case GDK_KEY_semicolon:
    case GDK_KEY_colon:
      return VK_OEM_1;
    case GDK_KEY_equal:
    case GDK_KEY_plus:
      return VK_OEM_PLUS;
    case GDK_KEY_comma:
    case GDK_KEY_less:
      return VK_OEM_COMMA;
    case GDK_KEY_minus:
    case GDK_KEY_underscore:
      return VK_OEM_MINUS;
    case GDK_KEY_period:
    case GDK_KEY_greater:
      return VK_OEM_PERIOD;
    case GDK_KEY_slash:
    case GDK_KEY_question:
      return VK_OEM_2;
    case GDK_KEY_grave:
    case GDK_KEY_asciitilde:
      return VK_OEM_3;
    case GDK_KEY_bracketleft:
    case GDK_KEY_braceleft:
      return VK_OEM_4;
    case GDK_KEY_backslash:
    case GDK_KEY_bar:
      return VK_OEM_5;
    case GDK_KEY_bracketright:
    case GDK_KEY_braceright:
      return VK_OEM_6;
    case GDK_KEY_apostrophe:
    case GDK_KEY_quotedbl:
      return VK_OEM_7;
    // Shifted digits on a US layout keep their digit key.
    case GDK_KEY_exclam:
      return '1';
    case GDK_KEY_at:
      return '2';
    case GDK_KEY_numbersign:
      return '3';
    case GDK_KEY_dollar:
      return '4';
    case GDK_KEY_percent:
      return '5';
    case GDK_KEY_asciicircum:
      return '6';
    case GDK_KEY_ampersand:
      return '7';
    case GDK_KEY_asterisk:
      return '8';
    case GDK_KEY_parenleft:
      return '9';
    case GDK_KEY_parenright:
      return '0';
    default:
      return 0;
  }
}

// The key value of the same physical key in the first layout group, unshifted.
unsigned KeyvalInFirstGroup(unsigned hardwareKeycode) {
  // With no default display there is nothing to ask, and 0 means there is no alternative value.
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return 0;
  guint keyval = 0;
  // Group 0 and an empty modifier state give the key's plain, unshifted value in the first layout.
  if (!gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(display), hardwareKeycode,
                                           GdkModifierType(0), 0, &keyval, nullptr, nullptr,
                                           nullptr))
    return 0;
  return keyval;
}

}  // namespace

// A Cyrillic letter matches neither table. If the first layout group is a Latin one and that key
// holds 'a' there, the lookup returns 'a', and LatinKey upper-cases it to 'A'.
TVirtualKey VirtualKeyOf(unsigned keyval, unsigned hardwareKeycode) {
  if (TVirtualKey key = LatinKey(keyval)) return key;
  if (TVirtualKey key = FixedKey(keyval)) return key;
  // A letter of another alphabet: the Latin letter on the same key, as the system expects.
  if (hardwareKeycode != 0)
    if (const unsigned latin = KeyvalInFirstGroup(hardwareKeycode); latin != 0 && latin != keyval) {
      if (TVirtualKey key = LatinKey(latin)) return key;
      if (TVirtualKey key = FixedKey(latin)) return key;
    }
  // 0 means the key has no virtual-key code.
  return 0;
}

// GDK_MOD1_MASK is taken as Alt. Other modifier bits, such as Super, are dropped.
TShiftState ShiftStateOf(unsigned mask) {
  TShiftState s;
  if (mask & GDK_SHIFT_MASK) s.Bits |= TShiftState::ssShift;
  if (mask & GDK_CONTROL_MASK) s.Bits |= TShiftState::ssCtrl;
  if (mask & GDK_MOD1_MASK) s.Bits |= TShiftState::ssAlt;
  if (mask & GDK_BUTTON1_MASK) s.Bits |= TShiftState::ssLeft;
  if (mask & GDK_BUTTON2_MASK) s.Bits |= TShiftState::ssMiddle;
  if (mask & GDK_BUTTON3_MASK) s.Bits |= TShiftState::ssRight;
  return s;
}

}  // namespace platform::gtk
