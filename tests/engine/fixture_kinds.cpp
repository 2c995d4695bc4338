/*
 * Defines the journal's shared sink, unset at first, and registers the fixture kinds by name.
 */
#include "fixture_kinds.h"

#include "engine/codec.h"

namespace jr::test {

std::vector<std::string>* Journal::sink = nullptr;

void registerFixtureKinds(Registry& registry) {
  registry.add<Journal>("Journal");
  registry.add<Gadget>("Gadget");
  registry.add<Spawner>("Spawner");
}

}  // namespace jr::test
