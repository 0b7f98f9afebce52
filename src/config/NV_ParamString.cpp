/*
 * Reads and rewrites parameter strings. LocateParam finds a top-level item by name, ClosingBracket
 * and ValueAt mark out its value, and Extract supplies the default. ReplaceParam splices a value
 * in, appends an item or removes one. Every TParamString getter runs Extract on PS_STRING. The
 * setters first turn ",," into ", ", then call ReplaceParam with round brackets; sub-items go
 * through the same steps twice, inner then outer. LoadFromIni puts 'Ident = ' in front of the
 * value and keeps it in FIniPrefix, which the plain SaveToIni strips again before writing.
 */
#include "config/NV_ParamString.h"

#include <algorithm>

#include "base/Ascii.h"
#include "config/NV_Convert.h"
#include "config/NV_Ini.h"
#include "config/NV_PathMacros.h"
#include "platform/Fs.h"

namespace config {

namespace {

struct TBrackets {
  char Open;
  char Close;
};

// Any delimiter other than pdSquare gets round brackets.
TBrackets BracketsOf(TParamDelimiter delimiter) {
  return delimiter == pdSquare ? TBrackets{'[', ']'} : TBrackets{'(', ')'};
}

// Letters, digits and dots make names; bytes of non-ASCII letters count as name characters too,
// so a name is never found at the end of a longer one.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         static_cast<unsigned char>(c) >= 0x80;
}

// The size check keeps text[pos + id.size()] in range. For text "Size(11)", pos 0 and id "Size": 8
// - 0 >= 5 and text[4] is '(', so it matches.
bool KeyAt(std::string_view text, size_t pos, std::string_view id, char open, bool caseSensitive) {
  if (text.size() - pos < id.size() + 1 || text[pos + id.size()] != open) return false;
  const std::string_view key = text.substr(pos, id.size());
  return caseSensitive ? key == id : base::SameTextAscii(key, id);
}

// The matching closing bracket of the value that starts at Start; npos when the text ends first.
size_t ClosingBracket(std::string_view text, size_t start, TBrackets brackets) {
  // Start is the first character after an opening bracket. For "A(b(c)d)" from 2: '(' at 3 raises
  // depth to 1, ')' at 5 lowers it to 0, and ')' at 7 is returned.
  int depth = 0;
  for (size_t i = start; i < text.size(); ++i) {
    if (text[i] == brackets.Open) {
      ++depth;
    } else if (text[i] == brackets.Close) {
      if (depth == 0) return i;
      --depth;
    }
  }
  return std::string_view::npos;
}

// The value that starts at Start: up to its closing bracket or, when the text ends first, up to
// the end of the text.
std::string_view ValueAt(std::string_view text, size_t start, TBrackets brackets) {
  size_t close = ClosingBracket(text, start, brackets);
  if (close != std::string_view::npos) return text.substr(start, close - start);
  // std::min keeps substr from throwing when Start lies past the end.
  return text.substr(std::min(start, text.size()));
}

// How many values are still open at the end of the text, counted the way the locator counts.
size_t OpenAtEnd(std::string_view text, TBrackets brackets) {
  // A closing bracket at depth 0 is ignored, as LocateParam ignores it. So "A(b(c" gives 2 and
  // ")A(b" gives 1.
  size_t depth = 0;
  for (char c : text) {
    if (c == brackets.Open)
      ++depth;
    else if (c == brackets.Close && depth > 0)
      --depth;
  }
  return depth;
}

std::string Extract(std::string_view text, std::string_view paramID, std::string_view def,
                    TParamDelimiter delimiter) {
  std::optional<TParamItem> item = LocateParam(text, paramID, delimiter);
  if (!item) return std::string(def);
  std::string_view value = ValueAt(text, item->ValueStart, BracketsOf(delimiter));
  // A missing item, an empty value and a value of one blank all give the default text. Numbers and
  // truth values convert that text the same way as stored text.
  if (value.empty() || value == " ") return std::string(def);
  return std::string(value);
}

std::string ReplaceAllDoubleCommas(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Pairs are taken from the left and each pair consumes both commas. ",,," becomes ", ,"
    // because the third comma has no partner left.
    if (text[i] == ',' && i + 1 < text.size() && text[i + 1] == ',') {
      result += ", ";
      ++i;
    } else {
      result += text[i];
    }
  }
  return result;
}

std::string IntDefault(int def) { return IntToStr(def); }
// A true default is the text "-1".
std::string BoolDefault(bool def) { return def ? "-1" : "0"; }

}  // namespace

// Only round brackets count. A ')' before its '(' fails at once, so "a)(b" is false even though it
// has one of each.
bool StorableParamValue(std::string_view value) {
  int depth = 0;
  for (const char c : value) {
    if (c == '\n' || c == '\r') return false;
    if (c == '(') ++depth;
    if (c == ')' && --depth < 0) return false;
  }
  return depth == 0;
}

std::string NormalizeDoubleCommas(std::string_view text) { return ReplaceAllDoubleCommas(text); }

std::optional<TParamItem> LocateParam(std::string_view text, std::string_view paramID,
                                      TParamDelimiter delimiter, bool caseSensitive) {
  TBrackets brackets = BracketsOf(delimiter);
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // The name test runs before the bracket at i is counted. In 'CMD(/a/P1(x))' the '(' at 3 has
    // already raised depth to 1, so P1 is skipped. A name must also not follow a name character,
    // so 'FontSize(' never matches "Size".
    if (depth == 0 && (i == 0 || !IsNameChar(text[i - 1])) &&
        KeyAt(text, i, paramID, brackets.Open, caseSensitive))
      return TParamItem{i, i + paramID.size() + 1};
    if (text[i] == brackets.Open)
      ++depth;
    else if (text[i] == brackets.Close && depth > 0)
      --depth;
  }
  return std::nullopt;
}

std::string ReplaceParam(std::string_view text, std::string_view paramID, std::string_view value,
                         TParamDelimiter delimiter, bool deleteWhenEmpty) {
  TBrackets brackets = BracketsOf(delimiter);
  std::string result(text);
  std::optional<TParamItem> item = LocateParam(text, paramID, delimiter);
  // Removal needs both DeleteWhenEmpty and an empty Value. An empty Value without the flag stores
  // "ParamID()".
  bool remove = deleteWhenEmpty && value.empty();
  if (!item) {
    if (remove) return result;
    // Values left open would swallow the new item: they end where the text ended.
    result.append(OpenAtEnd(result, brackets), brackets.Close);
    // An empty text gets no comma, so the result starts with a blank: " B(1)".
    if (!result.empty()) result += ',';
    result += ' ';
    result += paramID;
    result += brackets.Open;
    result += value;
    result += brackets.Close;
    return result;
  }
  size_t close = ClosingBracket(result, item->ValueStart, brackets);
  if (close == std::string::npos) {
    // The value runs to the end of the text; the new one gets its closing bracket.
    if (remove)
      result.erase(item->NameStart);
    else
      (result.erase(item->ValueStart) += value) += brackets.Close;
    return result;
  }
  if (remove)
    result.erase(item->NameStart, close + 1 - item->NameStart);
  else
    result.replace(item->ValueStart, close - item->ValueStart, value);
  return result;
}

void TParamString::Clear() {
  // FIniPrefix is dropped too, so a later SaveToIni strips nothing from the new text.
  PS_STRING.clear();
  FIniPrefix.clear();
}

bool TParamString::ParamExists(std::string_view paramID) const {
  // Always round brackets and an exact name, unlike the getters.
  return LocateParam(PS_STRING, paramID, pdRound, true).has_value();
}

std::string TParamString::GetParam(std::string_view paramID, std::string_view def,
                                   TParamDelimiter delimiter) const {
  return Extract(PS_STRING, paramID, def, delimiter);
}

int TParamString::GetParam(std::string_view paramID, int def, TParamDelimiter delimiter) const {
  return StrToInt(Extract(PS_STRING, paramID, IntDefault(def), delimiter));
}

int TParamString::GetNumber(std::string_view paramID, int def, TParamDelimiter delimiter) const {
  int value = def;
  // Value starts at Default and is returned only when TryStrToInt succeeds. A malformed stored
  // number gives Default instead of throwing as GetParam does.
  return TryStrToInt(Extract(PS_STRING, paramID, IntDefault(def), delimiter), value) ? value : def;
}

bool TParamString::GetParam(std::string_view paramID, bool def, TParamDelimiter delimiter) const {
  return StrToBool(Extract(PS_STRING, paramID, BoolDefault(def), delimiter));
}

std::string TParamString::GetSubParam(std::string_view paramID, std::string_view subParamID,
                                      std::string_view def, TParamDelimiter delimiter,
                                      TParamDelimiter subDelimiter) const {
  // When the outer item is missing, outer is the default text itself. The sub-item is then
  // searched there, and a default without such an item gives Default again.
  std::string outer = Extract(PS_STRING, paramID, def, delimiter);
  return Extract(outer, subParamID, def, subDelimiter);
}

int TParamString::GetSubParam(std::string_view paramID, std::string_view subParamID, int def,
                              TParamDelimiter delimiter, TParamDelimiter subDelimiter) const {
  // The number default becomes text so both levels run through the text overload. The temporary
  // string lives until the end of the full expression, which outlasts the view.
  return StrToInt(
      GetSubParam(paramID, subParamID, std::string_view(IntDefault(def)), delimiter, subDelimiter));
}

bool TParamString::GetSubParam(std::string_view paramID, std::string_view subParamID, bool def,
                               TParamDelimiter delimiter, TParamDelimiter subDelimiter) const {
  return StrToBool(GetSubParam(paramID, subParamID, std::string_view(BoolDefault(def)), delimiter,
                               subDelimiter));
}

std::string TParamString::SetParam(std::string_view paramID, std::string_view value,
                                   TParamDelimiter) {
  // The delimiter argument is ignored. The normalization repairs gaps left by earlier removals:
  // "A(1),,C(3)" turns into "A(1), C(3)" before the change.
  PS_STRING = ReplaceParam(ReplaceAllDoubleCommas(PS_STRING), paramID, value, pdRound, true);
  return PS_STRING;
}

std::string TParamString::SetParam(std::string_view paramID, int value, TParamDelimiter delimiter) {
  return SetParam(paramID, std::string_view(IntToStr(value)), delimiter);
}

std::string TParamString::SetParam(std::string_view paramID, bool value,
                                   TParamDelimiter delimiter) {
  return SetParam(paramID, std::string_view(BoolToStr(value)), delimiter);
}

std::string TParamString::SetSubParam(std::string_view paramID, std::string_view subParamID,
                                      std::string_view value, TParamDelimiter delimiter,
                                      TParamDelimiter subDelimiter) {
  std::string text = ReplaceAllDoubleCommas(PS_STRING);
  std::optional<TParamItem> item = LocateParam(text, paramID, delimiter);
  // A missing outer item gives an empty outer value. Setting Left = 4 then builds " Left[4]", and
  // the text gains ", Margins( Left[4])".
  std::string outer =
      item ? std::string(ValueAt(text, item->ValueStart, BracketsOf(delimiter))) : std::string();
  std::string inner =
      ReplaceParam(ReplaceAllDoubleCommas(outer), subParamID, value, subDelimiter, true);
  // When the last sub-item is removed, inner is empty and DeleteWhenEmpty removes the whole outer
  // item.
  PS_STRING = ReplaceParam(text, paramID, inner, delimiter, true);
  return PS_STRING;
}

std::string TParamString::SetSubParam(std::string_view paramID, std::string_view subParamID,
                                      int value, TParamDelimiter delimiter,
                                      TParamDelimiter subDelimiter) {
  return SetSubParam(paramID, subParamID, std::string_view(IntToStr(value)), delimiter,
                     subDelimiter);
}

std::string TParamString::SetSubParam(std::string_view paramID, std::string_view subParamID,
                                      bool value, TParamDelimiter delimiter,
                                      TParamDelimiter subDelimiter) {
  return SetSubParam(paramID, subParamID, std::string_view(BoolToStr(value)), delimiter,
                     subDelimiter);
}

bool TParamString::LoadFromIni(std::string_view path, std::string_view section,
                               std::string_view ident, std::string_view def) {
  std::string file = ResolvePath(path);
  // Without the file, PS_STRING and FIniPrefix keep their old contents.
  if (!platform::Fs::FileExists(file)) return false;
  std::string value = IniReadString(file, section, ident, def);
  // The prefix is remembered so that the plain SaveToIni can strip it again. It holds no commas,
  // so the setters leave it at the front unchanged.
  FIniPrefix = std::string(ident) + " = ";
  PS_STRING = FIniPrefix + value;
  // A stored value equal to Default also returns false.
  return value != def;
}

bool TParamString::SaveToIni(std::string_view path, std::string_view section,
                             std::string_view ident) const {
  std::string file = ResolvePath(path);
  if (!platform::Fs::FileExists(file)) return false;
  std::string_view value = PS_STRING;
  // The prefix is stripped only while it still starts PS_STRING; otherwise the whole text is
  // written.
  if (!FIniPrefix.empty() && value.starts_with(FIniPrefix)) value.remove_prefix(FIniPrefix.size());
  return IniWriteString(file, section, ident, value);
}

bool TParamString::SaveToIni(std::string_view path, std::string_view section,
                             std::string_view ident, std::string_view paramID,
                             std::string_view value) {
  std::string file = ResolvePath(path);
  if (!platform::Fs::FileExists(file)) return false;
  // Whatever this object held is replaced by the raw stored value. The prefix is cleared because
  // the raw value has none.
  PS_STRING = IniReadString(file, section, ident, "");
  FIniPrefix.clear();
  SetParam(paramID, value);
  return IniWriteString(file, section, ident, PS_STRING);
}

bool TParamString::SaveToIni(std::string_view path, std::string_view section,
                             std::string_view ident, std::string_view paramID, int value) {
  // The text from IntToStr lives until the end of the full expression, so the view stays valid
  // through the write.
  return SaveToIni(path, section, ident, paramID, std::string_view(IntToStr(value)));
}

bool TParamString::SaveToIni(std::string_view path, std::string_view section,
                             std::string_view ident, std::string_view paramID, bool value) {
  return SaveToIni(path, section, ident, paramID, std::string_view(BoolToStr(value)));
}

}  // namespace config
