// The Settings line's reader: the paragraph after "Settings:" with its line
// ends as blanks, its first sentence searched phrase by phrase. A phrase
// whose numbers do not read is skipped, as if the line did not name it.
#include "dialogue/settings_line.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/layout.h"

namespace {

// The text from "Settings:" to the first blank line, on one line.
std::string settings_paragraph(const char *text)
{
    const char *at = std::strstr(text, "Settings:");
    if (!at)
        return "";
    std::string s;
    for (const char *p = at + 9; *p; ++p) {
        if (*p == '\n' && (p[1] == '\n' || (p[1] == '\r' && p[2] == '\n')))
            break;
        s += (*p == '\n' || *p == '\r' || *p == '\t') ? ' ' : *p;
    }
    return s;
}

// The paragraph's first sentence: up to a full stop before a blank or the
// end, not the one of "vs." or "e.g.". Later sentences suggest other
// pictures ("3dProject axes 1 3 2 with window ... shows the wings").
std::string first_sentence(const std::string &s)
{
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '.' || (i + 1 < s.size() && s[i + 1] != ' '))
            continue;
        const std::string before = s.substr(i >= 3 ? i - 3 : 0, i >= 3 ? 3 : i);
        if (before == " vs" || before == "e.g" || before == "i.e")
            continue;
        return s.substr(0, i);
    }
    return s;
}

// A number at p (after blanks); end set past it.
bool number_at(const char *p, double *v, const char **end)
{
    while (*p == ' ')
        ++p;
    if (!(*p == '-' || *p == '+' || *p == '.' || (*p >= '0' && *p <= '9')))
        return false;
    char *e = nullptr;
    *v = std::strtod(p, &e);
    if (e == p)
        return false;
    *end = e;
    return true;
}

// p past the literal word (after blanks), or nullptr.
const char *skip(const char *p, const char *word)
{
    while (*p == ' ')
        ++p;
    const size_t n = std::strlen(word);
    return std::strncmp(p, word, n) == 0 ? p + n : nullptr;
}

// "A..B" at p.
bool range_at(const char *p, double *a, double *b, const char **end)
{
    const char *q;
    if (!number_at(p, a, &q))
        return false;
    // strtod takes "0." of "0..5" as the number: step back to the dots.
    if (q[-1] == '.' && q[0] == '.')
        --q;
    if (!(q = skip(q, "..")))
        return false;
    return number_at(q, b, end);
}

// Each occurrence of key in s at a word start, until found() takes one.
template <class Found>
bool each(const std::string &s, const char *key, Found found)
{
    for (size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + 1)) {
        if (at > 0 && std::isalnum((unsigned char)s[at - 1]))
            continue;
        if (found(s.c_str() + at + std::strlen(key)))
            return true;
    }
    return false;
}

void read_window(const std::string &s, SuggestedSettings &o)
{
    o.window = each(s, "window ", [&](const char *p) {
        const char *q;
        return range_at(p, &o.x_min, &o.x_max, &q) && (q = skip(q, "by")) &&
               range_at(q, &o.y_min, &o.y_max, &q) && o.x_max > o.x_min && o.y_max > o.y_min;
    });
    o.z = each(s, "z ", [&](const char *p) {
        const char *q;
        return range_at(p, &o.z_min, &o.z_max, &q) && o.z_max > o.z_min;
    });
}

// "(a, b, ...)" at p; the count of numbers, 0 when it does not read.
int tuple_at(const char *p, double *v, int most, const char **end)
{
    if (!(p = skip(p, "(")))
        return 0;
    int n = 0;
    for (;;) {
        if (n == most || !number_at(p, &v[n], &p))
            return 0;
        ++n;
        if (const char *q = skip(p, ")")) {
            *end = q;
            return n;
        }
        if (!(p = skip(p, ",")))
            return 0;
    }
}

// Tuples "(..), (..), ..., (..)": the sets between the two around "..."
// step evenly from one to the other.
bool read_tuples(const char *p, SuggestedSettings &o)
{
    double v[MAX_DIMENSION];
    int sets = 0, width = 0;
    bool gap = false;
    while (sets < MAX_IC_SETS) {
        const int n = tuple_at(p, v, MAX_DIMENSION, &p);
        if (n == 0 || (width && n != width))
            break;
        width = n;
        if (gap && sets > 1) {
            const double *a = o.ic[sets - 1], *b = o.ic[sets - 2];
            const double steps = (v[0] - a[0]) / (a[0] - b[0]);
            const int between =
                std::isfinite(steps) && steps > 0 && steps < MAX_IC_SETS ? int(steps + 0.5) : 0;
            for (int k = 1; k < between && sets < MAX_IC_SETS; ++k, ++sets)
                for (int i = 0; i < n; ++i)
                    o.ic[sets][i] = o.ic[sets - 1][i] + (a[i] - b[i]);
        }
        if (sets == MAX_IC_SETS)
            break;
        for (int i = 0; i < n; ++i)
            o.ic[sets][i] = v[i];
        ++sets;
        const char *q = skip(p, ",");
        if (!q)
            break;
        gap = false;
        if (const char *r = skip(q, "...")) {
            gap = true;
            q = skip(r, ",");
            if (!q)
                break;
        }
        p = q;
    }
    o.ic_count = sets;
    o.ic_width = width;
    return sets > 0;
}

// Plain numbers "a, b, c": one set each (a one-dimensional equation).
bool read_scalars(const char *p, SuggestedSettings &o)
{
    int sets = 0;
    double v;
    while (sets < MAX_IC_SETS && number_at(p, &v, &p)) {
        o.ic[sets++][0] = v;
        const char *q = skip(p, ",");
        double next;
        const char *unused;
        if (!q || !number_at(q, &next, &unused))
            break;
        p = q;
    }
    o.ic_count = sets;
    o.ic_width = 1;
    return sets > 0;
}

// After "IC": numbers at once, or tuples later in the same clause
// ("IC on the circle of radius 2.5, e.g. (2.5, 0), ...").
void read_ics(const std::string &s, SuggestedSettings &o)
{
    each(s, "IC", [&](const char *p) {
        double v;
        const char *q;
        if (*p == ' ' && number_at(p, &v, &q))
            return read_scalars(p, o);
        for (; *p && *p != ';'; ++p)
            if (*p == '(')
                return read_tuples(p, o);
        return false;
    });
}

void read_time(const std::string &s, SuggestedSettings &o)
{
    o.time = each(s, "time ", [&](const char *p) {
        const char *q;
        return number_at(p, &o.t_start, &q) && (q = skip(q, "to")) && number_at(q, &o.t_end, &q);
    });
    o.step = each(s, "step ", [&](const char *p) {
        const char *q;
        return number_at(p, &o.step_size, &q) && o.step_size != 0;
    });
}

void read_algorithm(const std::string &s, SuggestedSettings &o)
{
    static const struct {
        const char *name;
        int algorithm;
    } NAMES[] = {{"Runge-Kutta", 3}, {"Improved Euler", 2}, {"ImpEuler", 2}, {"Difference", 0}};
    for (const auto &n : NAMES)
        if (s.find(n.name) != std::string::npos) {
            o.algorithm = n.algorithm;
            return;
        }
    if (each(s, "Euler", [](const char *) { return true; }))
        o.algorithm = 1;
}

// Views in the order the line names them, each once.
void read_views(const std::string &s, SuggestedSettings &o)
{
    static const struct {
        const char *name;
        int kind;
    } VIEWS[] = {{"PhasePort", VIEW_PHASE_PORT},
                 {"Xi vs. T", VIEW_XI_VS_T},
                 {"1d Stairs", VIEW_STAIRS},
                 {"Last Xi", VIEW_LAST_XI},
                 {"Map Poinc", VIEW_MAP_POINCARE}};
    size_t at[5];
    for (int i = 0; i < 5; ++i)
        at[i] = s.find(VIEWS[i].name);
    for (int n = 0; n < 5; ++n) {
        int first = -1;
        for (int i = 0; i < 5; ++i)
            if (at[i] != std::string::npos && (first < 0 || at[i] < at[first]))
                first = i;
        if (first < 0)
            break;
        o.views[o.view_count++] = VIEWS[first].kind;
        at[first] = std::string::npos;
    }
}

void read_xi(const std::string &s, SuggestedSettings &o)
{
    each(s, "Xi vs. T for x", [&](const char *p) {
        double v;
        const char *q;
        if (!number_at(p, &v, &q) || v < 1 || v > MAX_DIMENSION)
            return false;
        o.xi_index = int(v);
        return true;
    });
    o.xi_range = each(s, "Xi from ", [&](const char *p) {
        const char *q;
        return number_at(p, &o.xi_min, &q) && (q = skip(q, "to")) && number_at(q, &o.xi_max, &q) &&
               o.xi_max > o.xi_min;
    });
}

void read_projection(const std::string &s, SuggestedSettings &o)
{
    each(s, "3dProject axes ", [&](const char *p) {
        double v[3];
        for (int i = 0; i < 3; ++i)
            if (!number_at(p, &v[i], &p) || v[i] < 1 || v[i] > MAX_DIMENSION)
                return false;
        for (int i = 0; i < 3; ++i)
            o.axes[i] = int(v[i]);
        return true;
    });
}

// "(A = a, B = b, C = c, D = d, direction p)".
void read_plane(const std::string &s, SuggestedSettings &o)
{
    o.plane = each(s, "(A = ", [&](const char *p) {
        static const char *const NEXT[] = {"B =", "C =", "D ="};
        for (int i = 0; i < 4; ++i) {
            if (!number_at(p, &o.plane_abcd[i], &p))
                return false;
            if (i < 3 && !((p = skip(p, ",")) && (p = skip(p, NEXT[i]))))
                return false;
        }
        const char *q = skip(p, ",");
        if (q && (q = skip(q, "direction"))) {
            while (*q == ' ')
                ++q;
            o.plane_direction = (*q == 'n' || *q == 'N') ? CROSSING_NEGATIVE : CROSSING_POSITIVE;
        }
        return o.plane_abcd[0] != 0 || o.plane_abcd[1] != 0 || o.plane_abcd[2] != 0;
    });
}

}  // namespace

int parse_settings(const char *text, SuggestedSettings &out)
{
    out = SuggestedSettings{};
    const std::string paragraph = settings_paragraph(text);
    if (paragraph.empty())
        return 0;
    const std::string s = first_sentence(paragraph);
    read_window(s, out);
    read_ics(s, out);
    read_time(s, out);
    read_algorithm(s, out);
    read_views(s, out);
    read_xi(s, out);
    read_projection(s, out);
    // The cut plane serves whichever picture names it.
    read_plane(paragraph, out);
    return 1;
}
