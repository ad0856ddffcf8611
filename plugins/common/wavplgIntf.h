/* The plug-in protocol between the studio and its effect and tool libraries, in C so that both
 * sides agree on every layout whatever they are built with. Addresses and lengths are pointer
 * sized or 64 bits; every function uses the plain C calling convention and no entry point lets a
 * C++ exception out.
 *
 * A plug-in is a shared library "<name>.sv<kind>" in the folder "plugins" beside the program.
 * Its exports are numbered; the host binds each number to one fixed symbol name (below). */
#ifndef SV_WAVPLGINTF_H
#define SV_WAVPLGINTF_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A picture of width x height pixels, 0xAARRGGBB, rows of stride pixels from the top, in one
 * block from malloc: whoever receives it frees it with free(). */
typedef struct SvBitmap {
  int32_t width;
  int32_t height;
  int32_t stride;
  uint32_t* pixels; /* points into the same block, just past this header */
} SvBitmap;

/* A stream of bytes that stays its owner's: the host's edit buffer. Positions and counts are
 * bytes; read and write move the position and answer how many bytes they moved. setPosition
 * answers the new position, or -1 (the position unchanged) for one outside 0 to the size. */
typedef struct SvStream SvStream;
struct SvStream {
  int64_t (*getPosition)(SvStream* self);
  int64_t (*setPosition)(SvStream* self, int64_t position);
  int64_t (*getSize)(SvStream* self);
  int64_t (*read)(SvStream* self, void* buffer, int64_t count);
  int64_t (*write)(SvStream* self, const void* buffer, int64_t count);
};

/* The host's callbacks, handed to InitPlugin; the plug-in keeps a copy. */
typedef struct TPluginFuncs {
  /* Fills two integers (both 0 in this host). */
  void (*GetInfo)(int32_t info[2]);
  /* With which 1: *data := the edit buffer's first byte, answer its length in bytes; else
   * *data := NULL and 0. */
  int64_t (*GetBuffer)(int32_t which, void** data);
  /* The edit buffer as a stream; the host owns it. */
  SvStream* (*GetStream)(int32_t which);
  /* With which 1: writes the host's name into text (size bytes, ended by a 0 byte); else leaves
   * text as it is. */
  void (*GetHostName)(char* text, int64_t size, int32_t which);
  /* A host command (SV_CMD_...); its answer, by code. */
  intptr_t (*Command)(int32_t cmd, intptr_t p1, intptr_t p2);
} TPluginFuncs;

/* Host commands. All act on the edit buffer: 44100 Hz, 16-bit, 2 channels, 4 bytes a frame,
 * the left sample first. A frame passes as one value: left in the low signed 16 bits, right
 * in the high 16 bits. */
enum {
  SV_CMD_PLAY = 257,            /* audition on, or off when it plays; 0 */
  SV_CMD_STOP = 258,            /* audition off; 0 */
  SV_CMD_SET_POSITION = 513,    /* audition position := byte p1 (clamped to the buffer, whole
                                   frames); 0, or -1 (nothing moved) for p1 < 0 or >= 2^31 */
  SV_CMD_GET_FRAME = 514,       /* the frame at index p1; 0 outside the buffer */
  SV_CMD_GET_FRAME_COUNT = 515, /* frames in the buffer */
  SV_CMD_GET_DATA = 517,        /* address of the buffer's first byte */
  SV_CMD_GET_SAMPLE_RATE = 529, /* 44100 */
  SV_CMD_SET_FRAME = 642,       /* frame p1 := p2; answers p2, or 0 (nothing written) outside */
  SV_CMD_GET_BYTE_SIZE = 645    /* the buffer's length in bytes */
};

/* Text buffers of Caption and Hint: byte 0 the length, then that many characters. */
enum { SV_SHORT_TEXT_SIZE = 256 };

/* The exports; the number in each name is its ordinal. */
typedef SvBitmap* (*SvImageFn)(void);                                /* 1: the menu icon, or NULL */
typedef void (*SvCaptionFn)(unsigned char text[SV_SHORT_TEXT_SIZE]); /* 2 */
typedef char* (*SvAboutFn)(void); /* 3: lines ended by '\n', from malloc; caller frees */
typedef void (*SvHintFn)(unsigned char text[SV_SHORT_TEXT_SIZE]);       /* 4 */
typedef uint8_t (*SvTypeOfPluginFn)(void);                              /* 5: the kind */
typedef uint8_t (*SvInitPluginFn)(intptr_t handle, TPluginFuncs funcs); /* 6: nonzero = ready */
typedef uint8_t (*SvDoPluginFn)(void); /* 7: nonzero = write the buffer back over the selection */
typedef void (*SvRunCommandFn)(int32_t a, int32_t b, int32_t c); /* 9: nothing */

#if defined(__GNUC__)
#define SVPLG_EXPORT __attribute__((visibility("default")))
#else
#define SVPLG_EXPORT
#endif

SVPLG_EXPORT SvBitmap* svplg_1_Image(void);
SVPLG_EXPORT void svplg_2_Caption(unsigned char text[SV_SHORT_TEXT_SIZE]);
SVPLG_EXPORT char* svplg_3_About(void);
SVPLG_EXPORT void svplg_4_Hint(unsigned char text[SV_SHORT_TEXT_SIZE]);
SVPLG_EXPORT uint8_t svplg_5_TypeOfPlugin(void);
SVPLG_EXPORT uint8_t svplg_6_InitPlugin(intptr_t handle, TPluginFuncs funcs);
SVPLG_EXPORT uint8_t svplg_7_DoPlugin(void);
SVPLG_EXPORT void svplg_9_RunCommand(int32_t a, int32_t b, int32_t c);

#ifdef __cplusplus
}
#endif

#endif
