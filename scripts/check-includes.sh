#!/usr/bin/env bash
# Only src/platform/ may include the headers of the platform libraries (SDL2,
# OpenGL, POSIX, SQLite, image, font, audio, network, FFI). Lists offenders and
# fails when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]('
pattern+='SDL[^>"]*|GL/[^>"]*|GLES[^>"]*|EGL/[^>"]*|KHR/[^>"]*|epoxy/[^>"]*'
pattern+='|sqlite3\.h|png\.h|pngconf\.h|jpeglib\.h|jerror\.h|ft2build\.h|freetype/[^>"]*|fontconfig/[^>"]*'
pattern+='|enet/[^>"]*|ffi\.h|dlfcn\.h|fluidsynth[^>"]*|vorbis/[^>"]*|ogg/[^>"]*|mpg123\.h|imgui[^>"]*'
pattern+='|unistd\.h|fcntl\.h|dirent\.h|pwd\.h|spawn\.h|signal\.h|termios\.h|poll\.h|netdb\.h'
pattern+='|sys/[^>"]*|arpa/[^>"]*|netinet/[^>"]*|pthread\.h|libgen\.h|fnmatch\.h|glob\.h'
pattern+=')[>"]'

offenders=$(grep -rnE "$pattern" src tools --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' --include='*.c' \
  | grep -v '^src/platform/' || true)
if [ -n "$offenders" ]; then
  echo "Platform headers included outside src/platform/:"
  echo "$offenders"
  exit 1
fi
echo "platform includes: only in src/platform/"
