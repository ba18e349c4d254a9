# Writes a C++ source that holds files' bytes, each behind a function that
# gives them as a std::string_view:
#   cmake -DOUTPUT=out.cpp -DHEADER=ui/Embedded.h -DNAMESPACE=embedded
#         -DFILES="name1=path1|name2=path2" -P EmbedFiles.cmake
set(source "// Made at build time from the files named below; do not edit.\n\n")
string(APPEND source "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n")
string(REPLACE "|" ";" FILES "${FILES}")
foreach(entry IN LISTS FILES)
  string(REPLACE "=" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 path)
  file(READ "${path}" bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
  get_filename_component(file_name "${path}" NAME)
  string(APPEND source "\n// ${file_name}\nstatic const char ${name}Bytes[] = {\n    ${bytes}'\\0'};\n")
  string(APPEND source "std::string_view ${name}() { return {${name}Bytes, ${size}}; }\n")
endforeach()
string(APPEND source "\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
