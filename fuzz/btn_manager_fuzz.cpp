// The "btnManager" asset: any text is either refused with a message naming the file, or read into
// a list that keeps the asset's invariant (nine categories, the list at index i of category i,
// labelled with the category's name), with warnings that name the file and the place.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_world.h"
#include "host/ad_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const jr::Result<jr::ADListRead> parsed = jr::parseADList(text, "btnManager.json");
  if (!parsed) {
    if (parsed.error().rfind("btnManager.json: ", 0) != 0) jr::fuzz::fail("a refusal does not start with the file name");
    return 0;
  }
  for (const std::string& warning : parsed->warnings) {
    if (warning.rfind("btnManager.json: /", 0) != 0) jr::fuzz::fail("a warning does not name the file and the place");
  }
  const jr::ADList& list = parsed->list;
  if (list.按钮列表.size() != jr::kADTypeCount) jr::fuzz::fail("a read list does not have nine categories");
  for (std::size_t i = 0; i < list.按钮列表.size(); ++i) {
    const jr::BtnList& b = list.按钮列表[i];
    if (static_cast<std::size_t>(b.m_adType) != i) jr::fuzz::fail("a category sits at another index");
    if (b.name != jr::EnumNames<jr::ADType>::names[i]) jr::fuzz::fail("a category carries another name");
    for (const std::string& entry : b.按钮列表) {
      if (!b.Contains(entry)) jr::fuzz::fail("an entry read is not found");
    }
  }
  return 0;
}
