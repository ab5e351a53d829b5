// The consent dialog: one on/off toggle per section, a list of privacy-policy links and a Close
// button. Closing stores every section's choice (see ConsentService) and hides the dialog.
#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "packages/consent/ConsentTypes.h"

namespace prowl {

template <class T>
class TypeBuilder;

class Toggle;

class ConsentDialog : public Behaviour {
 public:
  static void describe(TypeBuilder<ConsentDialog>& t);

  std::vector<ConsentSection> sections;
  std::vector<PrivacyLink> links;

  bool isOpen() const { return gameObject().activeSelf(); }
  // The toggle of a section, or null.
  Toggle* toggleFor(std::string_view sectionId) const;

  // Stores the choices and hides the dialog; nothing when it is not open.
  void close();
  // Opens the link at `index` (0-based); an index outside the list is logged and ignored.
  void openLink(int index);
};

}  // namespace prowl
