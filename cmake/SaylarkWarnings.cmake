# Our own code builds without warnings under -Wall -Wextra; third-party headers
# are included as system headers so their warnings stay theirs.
add_library(saylark_warnings INTERFACE)
target_compile_options(saylark_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(SAYLARK_WERROR)
  target_compile_options(saylark_warnings INTERFACE -Werror)
endif()

add_library(saylark_sanitize INTERFACE)
if(SAYLARK_SANITIZE)
  target_compile_options(saylark_sanitize INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(saylark_sanitize INTERFACE -fsanitize=address,undefined)
endif()
if(SAYLARK_FUZZ)
  target_compile_options(saylark_sanitize INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(saylark_sanitize INTERFACE -fsanitize=address,undefined)
endif()
