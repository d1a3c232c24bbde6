#pragma once

// The few declarations of the PulseAudio simple API that the sound layer calls
// through dlopen, written from the library's documented C interface so that no
// development package is needed to build.

#include <cstddef>
#include <cstdint>

extern "C" {

struct pa_simple;
struct pa_channel_map;
struct pa_buffer_attr;

enum pa_sample_format_t : int { PA_SAMPLE_U8 = 0, PA_SAMPLE_S16LE = 3 };
enum pa_stream_direction_t : int { PA_STREAM_PLAYBACK = 1 };

struct pa_sample_spec
{
    pa_sample_format_t format;
    uint32_t rate;
    uint8_t channels;
};

using pa_simple_new_t = pa_simple* (*)(const char* server, const char* name,
                                       pa_stream_direction_t direction, const char* device,
                                       const char* streamName, const pa_sample_spec* format,
                                       const pa_channel_map* map, const pa_buffer_attr* attributes,
                                       int* error);
using pa_simple_write_t = int (*)(pa_simple* stream, const void* data, size_t bytes, int* error);
using pa_simple_drain_t = int (*)(pa_simple* stream, int* error);
using pa_simple_free_t = void (*)(pa_simple* stream);

} // extern "C"
