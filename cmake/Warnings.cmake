# Common warning flags for every target of ours.
add_library(dreamloom_warnings INTERFACE)
target_compile_options(dreamloom_warnings INTERFACE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
