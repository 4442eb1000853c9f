-- A date where text is expected: Oracle converts it in the session's date
-- format (DD/MM/YYYY, as TO_CHAR without a format), so UPPER, LOWER and LIKE
-- on a date column work on that text. The lookup dialogs search any column
-- that way.

SET client_min_messages = warning;
SET search_path = oracle, pg_catalog, "$user", public;

CREATE OR REPLACE FUNCTION oracle.upper(timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1) $$;
CREATE OR REPLACE FUNCTION oracle.lower(timestamp) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1) $$;
CREATE OR REPLACE FUNCTION oracle.upper(date) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::timestamp) $$;
CREATE OR REPLACE FUNCTION oracle.lower(date) RETURNS text
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::timestamp) $$;

CREATE OR REPLACE FUNCTION oracle.date_like(timestamp, text) RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1) OPERATOR(pg_catalog.~~) $2 $$;
CREATE OR REPLACE FUNCTION oracle.date_not_like(timestamp, text) RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1) OPERATOR(pg_catalog.!~~) $2 $$;
CREATE OR REPLACE FUNCTION oracle.date_like(date, text) RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::timestamp) OPERATOR(pg_catalog.~~) $2 $$;
CREATE OR REPLACE FUNCTION oracle.date_not_like(date, text) RETURNS boolean
LANGUAGE sql STABLE PARALLEL SAFE AS $$ SELECT oracle.to_char($1::timestamp) OPERATOR(pg_catalog.!~~) $2 $$;
CREATE OPERATOR oracle.~~ (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle.date_like);
CREATE OPERATOR oracle.!~~ (LEFTARG = timestamp, RIGHTARG = text, FUNCTION = oracle.date_not_like);
CREATE OPERATOR oracle.~~ (LEFTARG = date, RIGHTARG = text, FUNCTION = oracle.date_like);
CREATE OPERATOR oracle.!~~ (LEFTARG = date, RIGHTARG = text, FUNCTION = oracle.date_not_like);
