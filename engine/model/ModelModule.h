// Installs the model module: the ModelRenderer type and the model system (frame step 7).
#pragma once

namespace prowl {

class Engine;
class TypeRegistry;

void registerModelTypes(TypeRegistry& types);
void installModel(Engine& engine);

}  // namespace prowl
