-- ---------------------------------------------------------------------------
-- Company database: the group accounts of the analytic accounts. An analytic
-- account may be summed, in the balance by group, under another account
-- (conts_grup, conta_grup); an account without a group counts under itself.
-- ---------------------------------------------------------------------------

set client_min_messages = warning;

alter table conta add column if not exists conts_grup varchar(7);
alter table conta add column if not exists conta_grup varchar(25);
