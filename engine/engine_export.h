/*
 * Chooses how marked symbols cross the library boundary: on Windows a build that defines
 * ZANTO_ENGINE_BUILD exports the classes and any other includer imports them.
 */
#pragma once

#if defined(_WIN32)
#  if defined(ZANTO_ENGINE_BUILD)
#    define ZANTO_ENGINE_API __declspec(dllexport)
#  else
#    define ZANTO_ENGINE_API __declspec(dllimport)
#  endif
#  define ZANTO_C_EXPORT extern "C" __declspec(dllexport)
#  define ZANTO_C_IMPORT extern "C" __declspec(dllimport)
#else
#  define ZANTO_ENGINE_API __attribute__((visibility("default")))
#  define ZANTO_C_EXPORT extern "C" __attribute__((visibility("default")))
#  define ZANTO_C_IMPORT extern "C"
#endif
