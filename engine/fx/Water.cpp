// Water fields and their ranges.
#include "engine/fx/Water.h"

namespace prowl {

// Registers the water's fields under their scene names and attaches a check that reports a size,
// wave measure or texture scale outside its range; colours and texture offset are not tested.
void Water::describe(TypeBuilder<Water>& t) {
  t.name("Water");
  t.field("size", &Water::size);
  t.field("deepColor", &Water::deepColor);
  t.field("shallowColor", &Water::shallowColor);
  t.field("waveHeight", &Water::waveHeight);
  t.field("waveLength", &Water::waveLength);
  t.field("textureOffset", &Water::textureOffset);
  t.field("textureScale", &Water::textureScale);
  t.check([](Water& w, const ReadContext& where) {
    // Each test negates the accepted range, so NaN, which fails every comparison, is reported too.
    // A width of 0 is refused while exactly 10000 passes.
    if (!(w.size.x > 0 && w.size.y > 0 && w.size.x <= 10000 && w.size.y <= 10000))
      where.at("size").fail("a size above 0 and at most 10000 metres each way");
    if (!(w.waveHeight >= 0 && w.waveHeight <= 2)) where.at("waveHeight").fail("a height from 0 to 2 metres");
    if (!(w.waveLength >= 0.2f && w.waveLength <= 100)) where.at("waveLength").fail("a length from 0.2 to 100 metres");
    if (!(w.textureScale >= 0.1f && w.textureScale <= 1000))
      where.at("textureScale").fail("a repeat from 0.1 to 1000 metres");
  });
}

}  // namespace prowl
