#pragma once
// libjpeg reports a fatal error through error_exit, which must not return:
// this one jumps back to the setjmp of the step that failed. Such a step runs
// in a function that holds nothing needing a destructor.
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>

namespace kelvaro::platform {

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] inline void JpegErrorExit(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

}  // namespace kelvaro::platform
