#include "leafer/app/PageDialog.h"

#include "framework/window/FileChooser.h"

std::string CPageDialog::AskForPage(const std::string& folder)
{
    OpenFileName request;
    request.InitialFolder = folder;
    request.Filter = NAME_FILTER;
    request.DefaultExtension = DEFAULT_SUFFIX;
    request.FileName = DEFAULT_NAME;
    request.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
    if (!GetOpenFileName(request))
        return {};
    return request.FileName;
}
