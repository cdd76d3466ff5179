#pragma once
// The registry's namer: the naming dialog renames a registered device by its record's id, which
// is only ever compared with the records the registry holds, never followed as an address.
class DeviceNamer;

DeviceNamer *registryNamer();
