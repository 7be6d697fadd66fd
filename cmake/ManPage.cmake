# cmake -DIN=page.1 -DOUT=page.1.gz -DVERSION=x.y.z -P ManPage.cmake
# The heading's source field names the version being built, so a page never lags the program.
file(READ "${IN}" _page)
string(REGEX REPLACE "\"Quorvix Load Editor [^\"]*\"" "\"Quorvix Load Editor ${VERSION}\"" _page "${_page}")
string(REGEX REPLACE "\\.gz$" "" _plain "${OUT}")
file(WRITE "${_plain}" "${_page}")
# -n leaves the name and time out, so the same page gives the same bytes.
execute_process(COMMAND gzip -9nf "${_plain}" COMMAND_ERROR_IS_FATAL ANY)
