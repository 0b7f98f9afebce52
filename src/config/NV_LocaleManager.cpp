/*
 * Reads the language file into a table that holds the entries in file order and a map from the
 * folded section and key to the first entry of that pair. Load builds each table whole and
 * publishes it through the snapshot, so lookups hold one table for as long as they need it while a
 * reload swaps in the next. Localized reaches whichever manager was last installed through an
 * atomic pointer.
 */
#include "config/NV_LocaleManager.h"

#include <atomic>

#include "config/NV_Ini.h"
#include "config/NV_PathMacros.h"
#include "platform/Unicode.h"

namespace config {

namespace {

// Section and key folded, the section's length first so that no two pairs share a key.
std::string LookupKey(std::string_view localeType, std::string_view localeID) {
  std::string type = platform::CaseFold(localeType);
  // Without the length, section "ab" with key "c" and section "a" with key "bc" would both give
  // "abc"; with it they give "2:abc" and "1:abc".
  return std::to_string(type.size()) + ":" + type + platform::CaseFold(localeID);
}

std::atomic<TLocaleManager*> gManager{nullptr};

}  // namespace

TLocaleManager::TLocaleManager() { Load(); }

void TLocaleManager::Load() {
  auto table = std::make_shared<TTable>();
  if (std::optional<TIniFile> file = LoadIniFile(ResolvePath("LangFile:\\"))) {
    for (TIniEntry& entry : file->Entries()) {
      // The index is taken before push_back, so it is the new entry's position. try_emplace keeps
      // the earlier index when a folded pair repeats, so a later duplicate stays in the list but
      // is never found.
      table->First.try_emplace(LookupKey(entry.Section, entry.Key), table->LM_LIST.size());
      table->LM_LIST.push_back(
          {std::move(entry.Section), std::move(entry.Key), std::move(entry.Value)});
    }
  }
  // The table is complete before it is published, so no reader sees a half-filled one.
  FTable.Set(std::move(table));
}

std::string TLocaleManager::GetLocalized(std::string_view localeType, std::string_view localeID,
                                         std::string_view def) const {
  std::shared_ptr<const TTable> table = FTable.Get();
  auto found = table->First.find(LookupKey(localeType, localeID));
  return found == table->First.end() ? std::string(def) : table->LM_LIST[found->second].LV_VALUE;
}

std::shared_ptr<const std::vector<TLocale>> TLocaleManager::List() const {
  std::shared_ptr<const TTable> table = FTable.Get();
  // Aliasing constructor: the pointer shares ownership of the whole table but points at its list,
  // so the list outlives a reload for as long as the caller holds it.
  return std::shared_ptr<const std::vector<TLocale>>(table, &table->LM_LIST);
}

void SetLocaleManager(TLocaleManager* manager) {
  // Release here pairs with the acquire in Localized, so a thread that sees the pointer also sees
  // the manager's constructed state.
  gManager.store(manager, std::memory_order_release);
}
std::string Localized(std::string_view localeType, std::string_view localeID,
                      std::string_view def) {
  TLocaleManager* manager = gManager.load(std::memory_order_acquire);
  return manager ? manager->GetLocalized(localeType, localeID, def) : std::string(def);
}

}  // namespace config
