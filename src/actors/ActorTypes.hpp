#pragma once

namespace platform {
class TypeRegistry;
}

// Registers the combat actors' behaviours that data files may name: ZibTriggerFunction, ZibButtonFunction,
// ZibEnemy, ZibItem, ZibPlayer and ZibShot. The TouchFunction record needs no registration: it is read as
// part of the behaviours that hold it.
void registerActorTypes(platform::TypeRegistry& types);
