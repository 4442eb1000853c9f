-- Oracle semantics on PostgreSQL: the functions and operators through which
-- the stand-in answers the library's Oracle SQL (after the translation step of
-- the database layer) as the host's Oracle database would.
--
-- They live in schema "oracle", searched before pg_catalog, so that where an
-- Oracle function shares a name and argument types with a PostgreSQL one
-- (to_char, to_date, lpad, substr, ||) the Oracle one wins.
--
-- A literal with a backslash is an escape string (E'...'), which reads the
-- same whatever standard_conforming_strings the calling session has.
--
-- Search path and date order are set for the loading role (every database of
-- the cluster, also those created later from this one as a template: a
-- database-level setting would not be copied) and for the database itself;
-- talvo.set_nls_parameters() sets them for a session of any other role.

SET client_min_messages = warning;

CREATE SCHEMA IF NOT EXISTS oracle;

SET search_path = oracle, pg_catalog, "$user", public;

DO $$
BEGIN
    EXECUTE format('ALTER ROLE %I SET search_path = oracle, pg_catalog, "$user", public', current_user);
    EXECUTE format('ALTER ROLE %I SET DateStyle = ''ISO, DMY''', current_user);
    EXECUTE format('ALTER DATABASE %I SET search_path = oracle, pg_catalog, "$user", public', current_database());
    EXECUTE format('ALTER DATABASE %I SET DateStyle = ''ISO, DMY''', current_database());
END
$$;

-- ---- Clock ----------------------------------------------------------------

-- SYSDATE: the server's local date and time in whole seconds, fixed for the
-- statement (Oracle's DATE has no fraction). The server's zone, not the
-- session's: log_timezone is the server's own (set where the server starts,
-- as TimeZone is), and no client session can change it.
CREATE OR REPLACE FUNCTION oracle.sysdate() RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT date_trunc('second', statement_timestamp() AT TIME ZONE current_setting('log_timezone')) $$;

-- ---- NULL handling --------------------------------------------------------

-- NVL, one per type family: a bind parameter takes the family of the other
-- argument (numeric, not integer, beside an integer literal).
CREATE OR REPLACE FUNCTION oracle.nvl(numeric, numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce($1, $2) $$;
CREATE OR REPLACE FUNCTION oracle.nvl(text, text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce($1, $2) $$;
CREATE OR REPLACE FUNCTION oracle.nvl(timestamp, timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce($1, $2) $$;
CREATE OR REPLACE FUNCTION oracle.nvl(bytea, bytea) RETURNS bytea
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT coalesce($1, $2) $$;

-- A number as Oracle turns it into text: no trailing fractional zeros, no
-- zero before the decimal point (.5, -.5).
CREATE OR REPLACE FUNCTION oracle.number_text(numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT regexp_replace(trim_scale($1)::text, E'^(-?)0\\.', E'\\1.') $$;

-- Concatenation: NULL counts as an empty text, and an empty result is NULL.
CREATE OR REPLACE FUNCTION oracle.concat_text(text, text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT nullif(coalesce($1, '') OPERATOR(pg_catalog.||) coalesce($2, ''), '') $$;
CREATE OR REPLACE FUNCTION oracle.concat_number_text(numeric, text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text(oracle.number_text($1), $2) $$;
CREATE OR REPLACE FUNCTION oracle.concat_text_number(text, numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1, oracle.number_text($2)) $$;
CREATE OR REPLACE FUNCTION oracle.concat_bigint_text(bigint, text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracle.concat_text_bigint(text, bigint) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1, $2::text) $$;
CREATE OR REPLACE FUNCTION oracle.concat_integer_text(integer, text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracle.concat_text_integer(text, integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1, $2::text) $$;
CREATE OR REPLACE FUNCTION oracle.concat_any_text(anynonarray, text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1::text, $2) $$;
CREATE OR REPLACE FUNCTION oracle.concat_text_any(text, anynonarray) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1, $2::text) $$;

CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = oracle.concat_text);
CREATE OPERATOR oracle.|| (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.concat_number_text);
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = numeric, FUNCTION = oracle.concat_text_number);
CREATE OPERATOR oracle.|| (LEFTARG = integer, RIGHTARG = text, FUNCTION = oracle.concat_integer_text);
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = integer, FUNCTION = oracle.concat_text_integer);
CREATE OPERATOR oracle.|| (LEFTARG = bigint, RIGHTARG = text, FUNCTION = oracle.concat_bigint_text);
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = bigint, FUNCTION = oracle.concat_text_bigint);
CREATE OPERATOR oracle.|| (LEFTARG = anynonarray, RIGHTARG = text, FUNCTION = oracle.concat_any_text);
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = anynonarray, FUNCTION = oracle.concat_text_any);

-- UPPER and LOWER change accented letters too (the database's character
-- type is C, which knows only A to Z); the result keeps the C collation.
CREATE OR REPLACE FUNCTION oracle.upper(text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT nullif(pg_catalog.upper($1 COLLATE "und-x-icu") COLLATE "C", '') $$;
CREATE OR REPLACE FUNCTION oracle.lower(text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT nullif(pg_catalog.lower($1 COLLATE "und-x-icu") COLLATE "C", '') $$;

-- Oracle turns a number into text where text is expected: UPPER(code) and
-- code LIKE '1%' are how the lookup dialogs search a code column.
CREATE OR REPLACE FUNCTION oracle.upper(numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.number_text($1) $$;
CREATE OR REPLACE FUNCTION oracle.lower(numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.number_text($1) $$;
CREATE OR REPLACE FUNCTION oracle.number_like(numeric, text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.number_text($1) OPERATOR(pg_catalog.~~) $2 $$;
CREATE OR REPLACE FUNCTION oracle.number_not_like(numeric, text) RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.number_text($1) OPERATOR(pg_catalog.!~~) $2 $$;
CREATE OPERATOR oracle.~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.number_like);
CREATE OPERATOR oracle.!~~ (LEFTARG = numeric, RIGHTARG = text, FUNCTION = oracle.number_not_like);

-- ---- TO_CHAR --------------------------------------------------------------

-- Numbers. The G and D format elements take the session's numeric characters
-- (decimal, then group: ",." for the Brazilian session).
CREATE OR REPLACE FUNCTION oracle.numeric_characters() RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
AS $$ SELECT coalesce(nullif(current_setting('oracle.nls_numeric_characters', true), ''), ',.') $$;

-- Both are single SQL expressions, so that the planner inlines them and
-- folds everything that depends on a constant format: the DIRF value query
-- formats a hundred thousand amounts, and a procedural call apiece cost more
-- than all the rest of the formatting. Every name is qualified, as the
-- search path puts this schema first.
--
-- The number in the format without G and D. PostgreSQL's V rounds before it
-- scales; Oracle scales first.
CREATE OR REPLACE FUNCTION oracle.to_char_scaled(value numeric, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
    SELECT CASE WHEN pg_catalog.strpos(pg_catalog.upper(fmt), 'V') = 0
                THEN pg_catalog.to_char(value, fmt)
                ELSE pg_catalog.to_char(
                         pg_catalog.round(value OPERATOR(pg_catalog.*) pg_catalog.power(10::numeric,
                             pg_catalog.length(pg_catalog.regexp_replace(
                                 pg_catalog.substr(fmt, pg_catalog.strpos(pg_catalog.upper(fmt), 'V') OPERATOR(pg_catalog.+) 1),
                                 '[^09]', '', 'g')))),
                         pg_catalog.overlay(fmt, '', pg_catalog.strpos(pg_catalog.upper(fmt), 'V'), 1))
           END
$$;
CREATE OR REPLACE FUNCTION oracle.to_char(value numeric, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE
AS $$
    SELECT CASE WHEN pg_catalog.regexp_replace(fmt, '"[^"]*"', '', 'g') OPERATOR(pg_catalog.~*) '[GD]'
                THEN pg_catalog.translate(oracle.to_char_scaled(value, fmt), '.,', oracle.numeric_characters())
                ELSE oracle.to_char_scaled(value, fmt)
           END
$$;
CREATE OR REPLACE FUNCTION oracle.to_char(value integer, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::numeric, $2) $$;
CREATE OR REPLACE FUNCTION oracle.to_char(value bigint, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::numeric, $2) $$;
CREATE OR REPLACE FUNCTION oracle.to_char(value double precision, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::numeric, $2) $$;
CREATE OR REPLACE FUNCTION oracle.to_char(value real, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::numeric, $2) $$;

-- Dates. Month and day names in the session's date language, Brazilian
-- Portuguese (set by the host's NLS parameters): "MONTH" is padded to the
-- longest name (9), "DAY" likewise (13), unless FM is in force; FM toggles
-- as in Oracle for the names. Everything else is PostgreSQL's, which shares
-- Oracle's date elements.
CREATE OR REPLACE FUNCTION oracle.to_char(value timestamp, fmt text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog
AS $$
DECLARE
    months constant text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO',
                                    'AGOSTO', 'SETEMBRO', 'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO'];
    days constant text[] := ARRAY['DOMINGO', 'SEGUNDA-FEIRA', 'TERÇA-FEIRA', 'QUARTA-FEIRA', 'QUINTA-FEIRA',
                                  'SEXTA-FEIRA', 'SÁBADO'];
    out text := '';
    i integer := 1;
    n integer;
    word text;
    name text;
    fill boolean := false;
    len integer;
BEGIN
    IF value IS NULL OR fmt IS NULL THEN
        RETURN NULL;
    END IF;
    IF fmt !~* '(MON|DAY|DY)' THEN
        RETURN pg_catalog.to_char(value, fmt);
    END IF;
    n := length(fmt);
    WHILE i <= n LOOP
        IF substr(fmt, i, 1) = '"' THEN
            len := position('"' IN substr(fmt, i + 1));
            len := CASE WHEN len = 0 THEN n - i + 1 ELSE len + 1 END;
            out := out || substr(fmt, i, len);
            i := i + len;
            CONTINUE;
        END IF;
        name := NULL;
        IF upper(substr(fmt, i, 2)) = 'FM' THEN
            fill := NOT fill;
            out := out || substr(fmt, i, 2);
            i := i + 2;
            CONTINUE;
        ELSIF upper(substr(fmt, i, 5)) = 'MONTH' THEN
            word := substr(fmt, i, 5);
            name := months[extract(month FROM value)::integer];
            IF NOT fill THEN name := rpad(name, 9); END IF;
        ELSIF upper(substr(fmt, i, 3)) = 'MON' THEN
            word := substr(fmt, i, 3);
            name := left(months[extract(month FROM value)::integer], 3);
        ELSIF upper(substr(fmt, i, 3)) = 'DAY' THEN
            word := substr(fmt, i, 3);
            name := days[extract(dow FROM value)::integer + 1];
            IF NOT fill THEN name := rpad(name, 13); END IF;
        ELSIF upper(substr(fmt, i, 2)) = 'DY' THEN
            word := substr(fmt, i, 2);
            name := left(days[extract(dow FROM value)::integer + 1], 3);
        END IF;
        IF name IS NULL THEN
            out := out || substr(fmt, i, 1);
            i := i + 1;
        ELSE
            IF substr(word, 2, 1) = lower(substr(word, 2, 1)) THEN
                name := CASE WHEN substr(word, 1, 1) = upper(substr(word, 1, 1))
                             THEN left(name, 1) || oracle.lower(substr(name, 2))
                             ELSE oracle.lower(name) END;
            END IF;
            out := out || '"' || name || '"';
            i := i + length(word);
        END IF;
    END LOOP;
    RETURN pg_catalog.to_char(value, out);
END
$$;
CREATE OR REPLACE FUNCTION oracle.to_char(value timestamptz, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::timestamp, $2) $$;
CREATE OR REPLACE FUNCTION oracle.to_char(value date, fmt text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::timestamp, $2) $$;

-- A value PostgreSQL could not type (a bind parameter arrives as text): a
-- number when it reads as one, else a date, as Oracle converts the bound
-- value by its own type.
CREATE OR REPLACE FUNCTION oracle.to_char(value text, fmt text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE
AS $$
BEGIN
    IF value ~ E'^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?\\s*$' THEN
        RETURN oracle.to_char(value::numeric, fmt);
    END IF;
    RETURN oracle.to_char(value::timestamp, fmt);
END
$$;

-- Without a format: numbers as plain text, dates in the session's date format.
CREATE OR REPLACE FUNCTION oracle.to_char(value numeric) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.number_text($1) $$;
CREATE OR REPLACE FUNCTION oracle.to_char(value timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT pg_catalog.to_char($1, 'DD/MM/YYYY') $$;
CREATE OR REPLACE FUNCTION oracle.to_char(value text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT $1 $$;

-- ---- Dates ----------------------------------------------------------------

-- TO_DATE keeps the time of day (Oracle's DATE has one). RR and RRRR years: a two-digit year lands in the century that keeps it
-- within fifty years of the current one.
CREATE OR REPLACE FUNCTION oracle.rr_year(two_digits integer) RETURNS integer
LANGUAGE sql STABLE PARALLEL SAFE SET search_path = pg_catalog
AS $$
    SELECT CASE
        WHEN extract(year FROM now())::integer % 100 < 50 AND $1 >= 50
            THEN (extract(year FROM now())::integer / 100 - 1) * 100 + $1
        WHEN extract(year FROM now())::integer % 100 >= 50 AND $1 < 50
            THEN (extract(year FROM now())::integer / 100 + 1) * 100 + $1
        ELSE (extract(year FROM now())::integer / 100) * 100 + $1
    END
$$;

-- to_timestamp reads and converts in the session's zone, which may skip the
-- very time written (Brazil's summer time began at midnight): read in UTC,
-- which skips none.
CREATE OR REPLACE FUNCTION oracle.to_date(value text, fmt text) RETURNS timestamp(0)
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog SET TimeZone = 'UTC'
AS $$
DECLARE
    result timestamp;
    year integer;
BEGIN
    IF value IS NULL OR fmt IS NULL THEN
        RETURN NULL;
    END IF;
    IF upper(fmt) !~ 'RR' THEN
        RETURN to_timestamp(value, fmt)::timestamp;
    END IF;
    result := to_timestamp(value, regexp_replace(regexp_replace(fmt, 'RRRR', 'YYYY', 'gi'), 'RR', 'YYYY', 'gi'))::timestamp;
    year := extract(year FROM result)::integer;
    IF year < 100 THEN -- two digits were given
        result := result + make_interval(years => oracle.rr_year(year) - year);
    END IF;
    RETURN result;
END
$$;
CREATE OR REPLACE FUNCTION oracle.to_date(value text) RETURNS timestamp(0)
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT $1::timestamp $$;

CREATE OR REPLACE FUNCTION oracle.trunc(value timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT date_trunc('day', $1) $$;
-- TRUNC of a date by Oracle's format elements; an unknown one fails. Weeks
-- start on Sunday, as in the session's Brazilian territory.
CREATE OR REPLACE FUNCTION oracle.trunc(value timestamp, fmt text) RETURNS timestamp(0)
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog
AS $$
BEGIN
    IF value IS NULL OR fmt IS NULL THEN
        RETURN NULL;
    END IF;
    CASE upper(fmt)
    WHEN 'CC', 'SCC' THEN
        RETURN make_timestamp(((extract(year FROM value)::integer - 1) / 100) * 100 + 1, 1, 1, 0, 0, 0);
    WHEN 'SYYYY', 'YYYY', 'YEAR', 'SYEAR', 'YYY', 'YY', 'Y' THEN
        RETURN date_trunc('year', value);
    WHEN 'IYYY', 'IYY', 'IY', 'I' THEN
        RETURN date_trunc('week', make_timestamp(extract(isoyear FROM value)::integer, 1, 4, 0, 0, 0));
    WHEN 'Q' THEN
        RETURN date_trunc('quarter', value);
    WHEN 'MONTH', 'MON', 'MM', 'RM' THEN
        RETURN date_trunc('month', value);
    WHEN 'WW' THEN
        RETURN date_trunc('year', value) + ((extract(doy FROM value)::integer - 1) / 7) * interval '7 days';
    WHEN 'IW' THEN
        RETURN date_trunc('week', value);
    WHEN 'W' THEN
        RETURN date_trunc('month', value) + ((extract(day FROM value)::integer - 1) / 7) * interval '7 days';
    WHEN 'DDD', 'DD', 'J' THEN
        RETURN date_trunc('day', value);
    WHEN 'DAY', 'DY', 'D' THEN
        RETURN date_trunc('day', value) - extract(dow FROM value)::integer * interval '1 day';
    WHEN 'HH', 'HH12', 'HH24' THEN
        RETURN date_trunc('hour', value);
    WHEN 'MI' THEN
        RETURN date_trunc('minute', value);
    ELSE
        RAISE EXCEPTION 'ORA-01899: bad precision specifier (TRUNC format ''%'')', fmt;
    END CASE;
END
$$;

-- A bound value PostgreSQL could not type: a number when it reads as one.
CREATE OR REPLACE FUNCTION oracle.trunc(value text) RETURNS text
LANGUAGE plpgsql STABLE PARALLEL SAFE
AS $$
BEGIN
    IF value ~ E'^\\s*[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)\\s*$' THEN
        RETURN pg_catalog.trunc(value::numeric)::text;
    END IF;
    RETURN oracle.trunc(value::timestamp)::text;
END
$$;

-- LAST_DAY keeps the time of day.
CREATE OR REPLACE FUNCTION oracle.last_day(value timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT date_trunc('month', $1) + interval '1 month' - interval '1 day' + ($1 - date_trunc('day', $1)) $$;

-- ADD_MONTHS: the last day of a month gives the last day of the target month.
CREATE OR REPLACE FUNCTION oracle.add_months(value timestamp, months numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT CASE WHEN date_trunc('day', $1) = date_trunc('day', oracle.last_day($1))
                THEN oracle.last_day($1 + make_interval(months => trunc($2)::integer))
                ELSE $1 + make_interval(months => trunc($2)::integer) END
$$;

-- Date arithmetic in days: date + n, date - n, date - date (a number).
CREATE OR REPLACE FUNCTION oracle.date_plus_days(timestamp, numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT $1 OPERATOR(pg_catalog.+) $2 * interval '1 day' $$;
CREATE OR REPLACE FUNCTION oracle.days_plus_date(numeric, timestamp) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT $2 OPERATOR(pg_catalog.+) $1 * interval '1 day' $$;
CREATE OR REPLACE FUNCTION oracle.date_minus_days(timestamp, numeric) RETURNS timestamp(0)
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT $1 OPERATOR(pg_catalog.-) $2 * interval '1 day' $$;
CREATE OR REPLACE FUNCTION oracle.date_minus_date(timestamp, timestamp) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT extract(epoch FROM $1 OPERATOR(pg_catalog.-) $2) / 86400 $$;

CREATE OPERATOR oracle.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = oracle.date_plus_days);
CREATE OPERATOR oracle.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = oracle.days_plus_date);
CREATE OPERATOR oracle.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = oracle.date_minus_days);
CREATE OPERATOR oracle.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = oracle.date_minus_date);

-- ---- Text -----------------------------------------------------------------

-- Oracle's text functions: an empty result is NULL, positions count from the
-- end when negative, 0 counts as 1, lengths are truncated.
CREATE OR REPLACE FUNCTION oracle.substr(value text, pos numeric, len numeric DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT CASE
        WHEN $1 IS NULL OR $2 IS NULL OR ($3 IS NOT NULL AND trunc($3) < 1) THEN NULL
        WHEN trunc($2) < 0 AND -trunc($2) > length($1) THEN NULL
        ELSE nullif(pg_catalog.substr($1,
                                      CASE WHEN trunc($2) = 0 THEN 1
                                           WHEN trunc($2) < 0 THEN length($1) + trunc($2)::integer + 1
                                           ELSE trunc($2)::integer END,
                                      coalesce(trunc($3)::integer, length($1) + 1)), '')
    END
$$;
CREATE OR REPLACE FUNCTION oracle.substr(value text, pos integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.substr($1, $2::numeric, NULL) $$;
CREATE OR REPLACE FUNCTION oracle.substr(value text, pos integer, len integer) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.substr($1, $2::numeric, $3::numeric) $$;
CREATE OR REPLACE FUNCTION oracle.substr(value numeric, pos numeric, len numeric DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.substr(oracle.number_text($1), $2, $3) $$;

-- INSTR(text, search [, start [, occurrence]]): 1-based position, 0 when absent.
CREATE OR REPLACE FUNCTION oracle.instr(value text, search text, start integer DEFAULT 1, occurrence integer DEFAULT 1)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE PARALLEL SAFE SET search_path = pg_catalog
AS $$
DECLARE
    pos integer;
    found integer := 0;
    p integer;
BEGIN
    IF value IS NULL OR search IS NULL OR start IS NULL OR occurrence IS NULL THEN
        RETURN NULL;
    END IF;
    IF start = 0 THEN
        RETURN 0;
    END IF;
    IF start > 0 THEN
        pos := start;
        LOOP
            p := position(search IN substr(value, pos));
            EXIT WHEN p = 0;
            found := found + 1;
            IF found = occurrence THEN
                RETURN pos + p - 1;
            END IF;
            pos := pos + p;
        END LOOP;
        RETURN 0;
    END IF;
    pos := length(value) + start + 1; -- backwards from there
    WHILE pos >= 1 LOOP
        IF substr(value, pos, length(search)) = search THEN
            found := found + 1;
            IF found = occurrence THEN
                RETURN pos;
            END IF;
        END IF;
        pos := pos - 1;
    END LOOP;
    RETURN 0;
END
$$;

CREATE OR REPLACE FUNCTION oracle.lpad(value text, len integer, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.lpad($1, $2, $3), '') $$;
CREATE OR REPLACE FUNCTION oracle.rpad(value text, len integer, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rpad($1, $2, $3), '') $$;
CREATE OR REPLACE FUNCTION oracle.lpad(value numeric, len integer, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.lpad(oracle.number_text($1), $2, $3) $$;
CREATE OR REPLACE FUNCTION oracle.rpad(value numeric, len integer, pad text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.rpad(oracle.number_text($1), $2, $3) $$;

-- REPLACE with a missing or NULL replacement removes the searched text.
CREATE OR REPLACE FUNCTION oracle.replace(value text, search text, replacement text DEFAULT NULL) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT CASE WHEN $2 IS NULL THEN $1 ELSE nullif(pg_catalog.replace($1, $2, coalesce($3, '')), '') END $$;

-- TO_NUMBER, also Oracle's own conversion where a text stands for a number
-- (the database layer sends a text value bound there through it): the
-- session's decimal character, as G and D take it, is the decimal point; a
-- text with "." reads as it always did.
CREATE OR REPLACE FUNCTION oracle.to_number(value text) RETURNS numeric
LANGUAGE plpgsql STABLE PARALLEL SAFE SET search_path = pg_catalog
AS $$
DECLARE
    decimal_character constant text := left(oracle.numeric_characters(), 1);
    number_text text := trim(value);
BEGIN
    IF decimal_character <> '.' AND position(decimal_character IN number_text) > 0 THEN
        number_text := replace(number_text, decimal_character, '.');
        IF number_text !~ E'^[-+]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][-+]?[0-9]+)?$' THEN
            RAISE EXCEPTION 'ORA-01722: invalid number' USING ERRCODE = '22P02';
        END IF;
    END IF;
    RETURN number_text::numeric;
END
$$;
CREATE OR REPLACE FUNCTION oracle.to_number(value numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT $1 $$;

-- ---- SET ROLE ... IDENTIFIED BY -------------------------------------------

-- Password-protected roles. The password never reaches the server when a
-- session enables a role: the session asks oracle.role_challenge for a fresh
-- random value and answers oracle.set_role with a proof computed from it and
-- the password (a challenge and response as SCRAM-SHA-256 makes one):
--   salted password = PBKDF2-HMAC-SHA-256(password, salt, iterations)
--   client key      = HMAC-SHA-256(salted password, "Client Key")
--   stored key      = SHA-256(client key)
--   proof           = client key XOR HMAC-SHA-256(stored key, role ":" challenge in hex)
-- The server keeps only the salt, the iteration count and the stored key, from
-- which no proof can be made; a challenge serves one answer of its own session
-- within a minute (also when the transaction around the answer is rolled
-- back), so nothing a log or a trace shows can be replayed.
-- The installation sets a role's password with oracle.define_role_password
-- (its owner only). The table holds no row out of the box.
CREATE SCHEMA IF NOT EXISTS oracle_crypto;
CREATE EXTENSION IF NOT EXISTS pgcrypto WITH SCHEMA oracle_crypto;
REVOKE ALL ON SCHEMA oracle_crypto FROM PUBLIC;

CREATE TABLE IF NOT EXISTS oracle.role_password (
    role_name  varchar(128) PRIMARY KEY,
    salt       bytea NOT NULL,
    iterations integer NOT NULL,
    stored_key bytea NOT NULL
);
REVOKE ALL ON oracle.role_password FROM PUBLIC;

-- The challenge each session was given and has not answered, by the session's
-- server process and start, numbered in the order they were given.
CREATE SEQUENCE IF NOT EXISTS oracle.role_challenge_number AS integer;
REVOKE ALL ON SEQUENCE oracle.role_challenge_number FROM PUBLIC;
CREATE TABLE IF NOT EXISTS oracle.role_challenge (
    pid           integer NOT NULL,
    backend_start timestamptz NOT NULL,
    role_name     varchar(128) NOT NULL,
    challenge     bytea NOT NULL,
    issued        timestamptz NOT NULL,
    number        integer NOT NULL,
    PRIMARY KEY (pid, backend_start)
);
REVOKE ALL ON oracle.role_challenge FROM PUBLIC;

-- Takes the challenge of that number as answered, for good: the session holds
-- an advisory lock on the number of the last challenge it answered (in a key
-- space of the challenges' own), and a lock, unlike a row, stays taken when
-- the transaction around it is rolled back. A challenge is served only when
-- its number is past that one, so an answer, wrong or right, uses it up even
-- when a rollback restores its row. False when it was answered already.
CREATE OR REPLACE FUNCTION oracle.answer_role_challenge(challenge_number integer) RETURNS boolean
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog
AS $$
DECLARE
    key_space constant integer := 1919905893;
    answered integer;
BEGIN
    SELECT max(l.objid::text::bigint)::integer INTO answered
      FROM pg_locks l
     WHERE l.locktype = 'advisory' AND l.pid = pg_backend_pid() AND l.granted
       AND l.classid = key_space::oid AND l.objsubid = 2;
    IF answered >= challenge_number THEN
        RETURN false;
    END IF;
    IF NOT pg_try_advisory_lock(key_space, challenge_number) THEN
        RETURN false;
    END IF;
    IF answered IS NOT NULL THEN
        PERFORM pg_advisory_unlock(key_space, answered);
    END IF;
    RETURN true;
END
$$;
REVOKE ALL ON FUNCTION oracle.answer_role_challenge(integer) FROM PUBLIC;

-- The roles each session enabled, by the session's server process and start:
-- written only by oracle.set_role, so no session can enable a role by itself.
CREATE TABLE IF NOT EXISTS oracle.enabled_role (
    pid           integer NOT NULL,
    backend_start timestamptz NOT NULL,
    role_name     varchar(128) NOT NULL,
    PRIMARY KEY (pid, backend_start, role_name)
);
REVOKE ALL ON oracle.enabled_role FROM PUBLIC;

-- 32 bytes as bits, for exclusive or, and back.
CREATE OR REPLACE FUNCTION oracle.bytes_as_bits(value bytea) RETURNS bit(256)
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog
AS $$ SELECT ('x' || encode($1, 'hex'))::bit(256) $$;
CREATE OR REPLACE FUNCTION oracle.bits_as_bytes(value bit(256)) RETURNS bytea
LANGUAGE sql IMMUTABLE STRICT PARALLEL SAFE SET search_path = pg_catalog
AS $$
    SELECT decode(string_agg(lpad(to_hex(substring($1 FROM i FOR 64)::bit(64)::bigint), 16, '0'), '' ORDER BY i),
                  'hex')
      FROM generate_series(1, 193, 64) i
$$;

CREATE OR REPLACE FUNCTION oracle.define_role_password(role_name text, password text) RETURNS void
LANGUAGE plpgsql VOLATILE SET search_path = pg_catalog
AS $$
DECLARE
    iterations constant integer := 4096;
    salt constant bytea := oracle_crypto.gen_random_bytes(16);
    secret constant bytea := convert_to(password, 'UTF8');
    block bytea := oracle_crypto.hmac(salt || E'\\x00000001'::bytea, secret, 'sha256');
    salted bit(256) := oracle.bytes_as_bits(block);
BEGIN
    FOR i IN 2..iterations LOOP
        block := oracle_crypto.hmac(block, secret, 'sha256');
        salted := salted # oracle.bytes_as_bits(block);
    END LOOP;
    INSERT INTO oracle.role_password (role_name, salt, iterations, stored_key)
    VALUES (define_role_password.role_name, salt, iterations,
            oracle_crypto.digest(oracle_crypto.hmac(convert_to('Client Key', 'UTF8'), oracle.bits_as_bytes(salted),
                                                    'sha256'), 'sha256'))
    ON CONFLICT ON CONSTRAINT role_password_pkey DO UPDATE
        SET salt = EXCLUDED.salt, iterations = EXCLUDED.iterations, stored_key = EXCLUDED.stored_key;
END
$$;
REVOKE ALL ON FUNCTION oracle.define_role_password(text, text) FROM PUBLIC;

-- A fresh challenge for the session, with the role's salt and iteration
-- count (made-up ones for a role without a password, which set_role refuses).
CREATE OR REPLACE FUNCTION oracle.role_challenge(role_name text, OUT challenge text, OUT salt text,
                                                 OUT iterations integer)
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog
AS $$
DECLARE
    fresh constant bytea := oracle_crypto.gen_random_bytes(24);
    started timestamptz;
    stored_salt bytea;
BEGIN
    SELECT r.salt, r.iterations INTO stored_salt, iterations
      FROM oracle.role_password r WHERE r.role_name = role_challenge.role_name;
    IF NOT FOUND THEN
        stored_salt := oracle_crypto.gen_random_bytes(16);
        iterations := 4096;
    END IF;
    SELECT a.backend_start INTO started FROM pg_stat_get_activity(pg_backend_pid()) a;
    DELETE FROM oracle.role_challenge c
     WHERE (c.pid = pg_backend_pid() AND c.backend_start = started)
        OR c.issued < clock_timestamp() - interval '1 minute';
    INSERT INTO oracle.role_challenge
    VALUES (pg_backend_pid(), started, role_name, fresh, clock_timestamp(), nextval('oracle.role_challenge_number'));
    challenge := encode(fresh, 'hex');
    salt := encode(stored_salt, 'hex');
END
$$;

-- Enables the role for the session when the proof answers the session's
-- challenge, else raises Oracle's error (the session's enabled roles stay as
-- they were).
CREATE OR REPLACE FUNCTION oracle.set_role(role_name text, proof text) RETURNS void
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog
AS $$
DECLARE
    stored oracle.role_password%ROWTYPE;
    asked oracle.role_challenge%ROWTYPE;
    started timestamptz;
    answer bytea;
BEGIN
    SELECT a.backend_start INTO started FROM pg_stat_get_activity(pg_backend_pid()) a;
    DELETE FROM oracle.role_challenge c WHERE c.pid = pg_backend_pid() AND c.backend_start = started
    RETURNING * INTO asked;
    -- One answer per challenge, whatever becomes of this transaction.
    IF asked.number IS NOT NULL AND NOT oracle.answer_role_challenge(asked.number) THEN
        asked.challenge := NULL;
    END IF;
    SELECT * INTO stored FROM oracle.role_password r WHERE r.role_name = set_role.role_name;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'ORA-01924: role ''%'' not granted or does not exist', role_name;
    END IF;
    IF proof ~ '^[0-9a-f]{64}$' THEN
        answer := decode(proof, 'hex');
    END IF;
    IF asked.challenge IS NULL OR asked.role_name <> role_name
       OR asked.issued < clock_timestamp() - interval '1 minute' OR answer IS NULL
       OR oracle_crypto.digest(oracle.bits_as_bytes(
              oracle.bytes_as_bits(answer)
              # oracle.bytes_as_bits(oracle_crypto.hmac(
                    convert_to(role_name || ':' || encode(asked.challenge, 'hex'), 'UTF8'), stored.stored_key,
                    'sha256'))), 'sha256') <> stored.stored_key THEN
        RAISE EXCEPTION 'ORA-01979: missing or invalid password for role ''%''', role_name;
    END IF;
    -- Rows of sessions that ended go first.
    DELETE FROM oracle.enabled_role e
     WHERE NOT EXISTS (SELECT 1 FROM pg_stat_get_activity(e.pid) a WHERE a.backend_start = e.backend_start);
    INSERT INTO oracle.enabled_role VALUES (pg_backend_pid(), started, role_name) ON CONFLICT DO NOTHING;
END
$$;

-- Whether the session enabled the role with its password.
CREATE OR REPLACE FUNCTION oracle.role_enabled(role_name text) RETURNS boolean
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = pg_catalog
AS $$
    SELECT EXISTS (SELECT 1 FROM oracle.enabled_role e, pg_stat_get_activity(pg_backend_pid()) a
                    WHERE e.pid = a.pid AND e.backend_start = a.backend_start AND e.role_name = $1)
$$;

-- ---- Answers Oracle gives where PostgreSQL's differ -------------------------

-- Division of whole numbers is exact, as on NUMBER (7/2 is 3.5, 1/24 a
-- twenty-fourth of a day).
DO $$
DECLARE
    pair text[];
BEGIN
    FOREACH pair SLICE 1 IN ARRAY ARRAY[['integer', 'integer'], ['bigint', 'bigint'], ['integer', 'bigint'],
                                        ['bigint', 'integer'], ['smallint', 'smallint']] LOOP
        EXECUTE format('CREATE OR REPLACE FUNCTION oracle.divide(%s, %s) RETURNS numeric '
                       'LANGUAGE sql IMMUTABLE PARALLEL SAFE '
                       'AS $f$ SELECT $1::numeric OPERATOR(pg_catalog./) $2::numeric $f$', pair[1], pair[2]);
        EXECUTE format('CREATE OPERATOR oracle./ (LEFTARG = %s, RIGHTARG = %s, FUNCTION = oracle.divide)',
                       pair[1], pair[2]);
    END LOOP;
END
$$;


-- A date concatenated with text takes the session's date format, as
-- TO_CHAR(date) does.
CREATE OR REPLACE FUNCTION oracle.concat_date_text(timestamp, text) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text(oracle.to_char($1), $2) $$;
CREATE OR REPLACE FUNCTION oracle.concat_text_date(text, timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1, oracle.to_char($2)) $$;
CREATE OPERATOR oracle.|| (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle.concat_date_text);
CREATE OPERATOR oracle.|| (LEFTARG = text, RIGHTARG = timestamp, FUNCTION = oracle.concat_text_date);

-- Text functions: an empty result is NULL. (TRIM is SQL syntax that
-- PostgreSQL binds to its own functions; the translation wraps it.)
CREATE OR REPLACE FUNCTION oracle.ltrim(value text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.ltrim($1, $2), '') $$;
CREATE OR REPLACE FUNCTION oracle.rtrim(value text, chars text DEFAULT ' ') RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.rtrim($1, $2), '') $$;
CREATE OR REPLACE FUNCTION oracle.initcap(text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.initcap($1), '') $$;
CREATE OR REPLACE FUNCTION oracle.translate(value text, source text, target text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT nullif(pg_catalog.translate($1, $2, $3), '') $$;
CREATE OR REPLACE FUNCTION oracle.concat(text, text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS $$ SELECT oracle.concat_text($1, $2) $$;
CREATE OR REPLACE FUNCTION oracle.regexp_replace(value text, pattern text, replacement text DEFAULT '')
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$ SELECT nullif(pg_catalog.regexp_replace($1, $2, coalesce($3, ''), 'g'), '') $$;



