#pragma once
// The tunnel adapters through the three symbols of the tunnel-core plugin library
// (platform/win32/tunnel_adapters.h). The symbols are looked up by resolve at the first use and
// kept. list() reads the adapter array on the calling thread; remove() copies the instance id to
// UTF-16 and calls removeInterface on a worker thread of its own, awaited.

#include "tunnel_ports.h"

#include "platform/win32/tunnel_adapters.h"

#include <functional>
#include <memory>

std::shared_ptr<TunnelAdapterPort> pluginTunnelAdapters(std::function<tunnel_adapters::Symbols()> resolve);

// The symbols among those of the running process, where the host program has loaded the plugin
// library (v2ray_desktop_plugin.dll on Windows, libv2ray_desktop_plugin.so elsewhere).
tunnel_adapters::Symbols processAdapterSymbols();
