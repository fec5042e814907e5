#pragma once

#include "AppGlobals.h"
#include "EditorAccess.h"
#include "ParamTable.h"
#include "ScriptedPrompt.h"

#include <QStringList>

// The editor as the parameter logic sees it: plain lists of box texts and tags (as the family
// adaptation leaves them), and a count of status requests.
struct Editor
{
    AppGlobals g;
    ScriptedPrompt prompt;
    QStringList text = QStringList(90, QStringLiteral("0"));
    QStringList tag = QStringList(90);
    int statusRequests = 0;

    explicit Editor(const QString &family = QStringLiteral("DV410"))
    {
        g.LanguageMode = QStringLiteral("English");
        g.DriveFamily = family;
        g.FamilyKnown = 1;
        for (int n = 0; n < 90; ++n)
            tag[n] = params::tag(params::Family::DV410, n);
        if (params::familyOf(family) == params::Family::DV730) {
            tag[15].clear();
            for (int n = 0; n < 90; ++n)
                if (!params::tag(params::Family::DV730, n).isEmpty())
                    tag[n] = params::tag(params::Family::DV730, n);
        }
    }
    params::EditorAccess access()
    {
        return {g,
                prompt,
                [this](int n) { return text.at(n); },
                [this](int n, const QString &t) { text[n] = t; },
                [this](int n) { return tag.at(n); },
                [this] { ++statusRequests; }};
    }
};
