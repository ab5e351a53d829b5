// The pieces a consent dialog is built from, and the stored choice of one section.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/EnumTraits.h"
#include "engine/scene/TypeBuilder.h"

namespace prowl {

// What the player chose for a section; Undecided until the dialog was closed once.
enum class ConsentState { Undecided, Yes, No };

template <>
struct EnumTraits<ConsentState> {
  static constexpr std::pair<ConsentState, std::string_view> values[] = {
      {ConsentState::Undecided, "Undecided"}, {ConsentState::Yes, "Yes"}, {ConsentState::No, "No"}};
};

// One on/off choice of the consent dialog.
struct ConsentSection {
  std::string id;  // names the stored choice and the section's object; no '/'
  std::string title;
  std::string description;
  bool initiallyOn = true;  // shown while the player has not decided yet

  static void describe(RecordBuilder<ConsentSection>& r) {
    r.field("id", &ConsentSection::id);
    r.field("title", &ConsentSection::title);
    r.field("description", &ConsentSection::description);
    r.field("initiallyOn", &ConsentSection::initiallyOn);
  }
};

// A privacy-policy address listed under the sections.
struct PrivacyLink {
  std::string title;
  std::string url;

  static void describe(RecordBuilder<PrivacyLink>& r) {
    r.required("title", &PrivacyLink::title);
    r.field("url", &PrivacyLink::url);
    r.check([](const PrivacyLink& l, const ReadContext& where) {
      if (l.title.empty()) where.at("title").fail("a non-empty title");
    });
  }
};

}  // namespace prowl
